// The marks of how a code fits a ROM, the same in every window: a sign, a
// colour and the words. The colours keep a contrast of at least 4.5:1 on
// white (green 6.4:1, red 6.9:1, grey 7.5:1).
#pragma once

#include <QColor>
#include <QString>

#include "rom/code_check.h"

namespace quorvantis::ui {

QString fitMarkSign(rom::Fit fit);  // "✓", "✗", "?"
QString fitMarkWords(rom::Fit fit);  // "fits", "does not fit", "cannot be checked"
QString fitMark(rom::Fit fit);  // the sign and the words: "✓ fits"
QColor fitColour(rom::Fit fit);
// Text that reports a fault is in the colour of a code that does not fit.
inline QColor faultColour() { return fitColour(rom::Fit::DoesNotFit); }

}  // namespace quorvantis::ui
