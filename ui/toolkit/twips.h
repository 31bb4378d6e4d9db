// Twips (1/1440 inch) and device-independent pixels: 15 twips are one pixel
// at 96 dots per inch. Layouts are declared in twips and converted here once;
// Qt's high-DPI scaling takes the pixels to the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorvantis::toolkit {

inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel (halves away from zero).
constexpr int pixels(int twips) {
    return twips >= 0 ? (2 * twips + kTwipsPerPixel) / (2 * kTwipsPerPixel) : -pixels(-twips);
}
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

constexpr QPoint twipsPoint(int x, int y) { return {pixels(x), pixels(y)}; }
constexpr QSize twipsSize(int width, int height) { return {pixels(width), pixels(height)}; }
// Left, top, width and height in twips, each rounded on its own.
constexpr QRect twipsRect(int left, int top, int width, int height) {
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

}  // namespace quorvantis::toolkit
