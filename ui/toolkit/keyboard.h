// Keyboard moves that the windows add to Qt's own.
#pragma once

#include <QWidget>
#include <vector>

namespace quorvantis::toolkit {

// The arrow keys move the focus within a grid of controls, given row by row
// with `columns` in a row: Left and Right to the previous and the next
// control, Up and Down to the row above and below. Moves stop at the grid's
// edges. Tab keeps its own order.
void arrowKeyGrid(const std::vector<QWidget*>& controls, int columns);

// Marks the focus in `window` as the keyboard's, so that the style draws its
// focus mark from the start and not only after the first Tab.
void showKeyboardFocus(QWidget& window);

}  // namespace quorvantis::toolkit
