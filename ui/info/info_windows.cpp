#include "ui/info/info_windows.h"

#include "ui/info/frm_about.h"
#include "ui/info/specs_windows.h"
#include "ui/toolkit/window.h"

namespace quorvantis::info {

void showNesSpecs(QWidget* parent) { toolkit::showModal(new frmNESSpecs(parent)); }

void showSnesSpecs(QWidget* parent) { toolkit::showModal(new frmSNESSPecs(parent)); }

void showAbout(QWidget* parent) { toolkit::showModal(new frmAbout(parent)); }

}  // namespace quorvantis::info
