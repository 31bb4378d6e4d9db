// Opening a web address in the user's browser through the desktop's opener.
#pragma once

#include <QString>

namespace quorvantis::toolkit {

// Hands an http or https address to the desktop's opener and returns at
// once, without waiting for the browser. Returns false when the address is
// not a valid web address or no opener could be started; true says only
// that the opener was started, not that a page was shown.
bool openWebAddress(const QString& address);

}  // namespace quorvantis::toolkit
