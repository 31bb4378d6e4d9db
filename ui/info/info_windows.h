// The information windows opened from the main window's Stuff menu. Each
// call builds its window anew, shows it modally and returns when it has
// closed; the window is destroyed on closing, so nothing in it survives.
#pragma once

class QWidget;

namespace quorvantis::ui {

void showNesSpecs(QWidget* parent);  // frmNESSpecs
void showSnesSpecs(QWidget* parent);  // frmSNESSPecs
void showAbout(QWidget* parent);  // frmAbout

}  // namespace quorvantis::ui
