// The fonts of the program in one place. The windows name the fonts they
// were designed with ("MS Sans Serif", "Verdana", ...); where those are not
// installed, free fonts of similar metrics stand in for them.
#pragma once

#include <QFont>
#include <QString>

namespace quorvantis::toolkit {

// Installs the font substitutions, makes windowFont() the application font
// and reads the font database. Call once, after the QApplication exists and
// before any window is built.
void installFonts();

// A font by family and size in points.
QFont makeFont(const QString& family, qreal points, bool bold = false, bool underline = false);

// The font of controls that set none: "MS Sans Serif" 8.25 pt regular.
QFont windowFont();

}  // namespace quorvantis::toolkit
