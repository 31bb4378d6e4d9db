// Opening a web address in the user's browser through the desktop's opener.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace quorvantis::toolkit {

// Hands an http or https address to the desktop's opener and returns at
// once, without waiting for the opener or the browser. Returns false, and
// does nothing, when the address is not a valid web address. When the opener
// cannot be started, or ends with a failure (no browser installed, for one),
// `failed` runs later on the calling thread, unless `context` is gone by
// then. A browser that is still open when the program ends stays open.
bool openWebAddress(const QString& address, QObject* context, std::function<void()> failed);

}  // namespace quorvantis::toolkit
