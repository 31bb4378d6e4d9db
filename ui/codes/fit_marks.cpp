/*
 * Maps each rom::Fit to the mark every window shows. The sign and words are rom's own text
 * converted from UTF-8, and each outcome has a fixed colour.
 */
#include "ui/codes/fit_marks.h"

#include "ui/toolkit/text.h"

namespace quorvantis::ui {

QString fitMarkSign(rom::Fit fit) { return toolkit::fromUtf8(rom::fitSign(fit)); }

QString fitMarkWords(rom::Fit fit) { return toolkit::fromUtf8(rom::fitText(fit)); }

QString fitMark(rom::Fit fit) { return fitMarkSign(fit) + u' ' + fitMarkWords(fit); }

QColor fitColour(rom::Fit fit) {
    switch (fit) {
        case rom::Fit::Fits:
            return QColor(0x1b, 0x6e, 0x20);
        case rom::Fit::DoesNotFit:
            return QColor(0xb0, 0x1c, 0x1c);
        case rom::Fit::Unchecked:
            break;
    }
    // Unchecked, and any value the switch does not name, gets the grey.
    return QColor(0x55, 0x55, 0x55);
}

}  // namespace quorvantis::ui
