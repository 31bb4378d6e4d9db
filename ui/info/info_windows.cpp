/*
 * Each call creates a new specs or About window with the given parent and hands it to
 * toolkit::showModal; no window is kept between calls.
 */
#include "ui/info/info_windows.h"

#include "ui/info/about_window.h"
#include "ui/info/specs_window.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

void showNesSpecs(QWidget* parent) { toolkit::showModal(new NesSpecsWindow(parent)); }

void showSnesSpecs(QWidget* parent) { toolkit::showModal(new SnesSpecsWindow(parent)); }

void showAbout(QWidget* parent) { toolkit::showModal(new AboutWindow(parent)); }

}  // namespace quorvantis::ui
