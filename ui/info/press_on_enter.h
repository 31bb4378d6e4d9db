// Push buttons that Enter presses while they have the focus, as Space does,
// without being a window's default button.
#pragma once

class QPushButton;

namespace quorvantis::info {

void pressOnEnter(QPushButton* button);

}  // namespace quorvantis::info
