// The About window (object name frmAbout): on a black ground the logo, the
// version, approximate catalogue figures, the credits of three web sites with
// link labels that open their addresses, a disclaimer and a Close button.
#pragma once

#include "ui/toolkit/window.h"

class QPushButton;

namespace quorvantis::ui {

class AboutWindow : public toolkit::Window {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QPushButton* closeButton() const { return closeButton_; }  // cmdClose

    // Opens one of the link addresses in the user's browser; any other
    // address is refused. Returns at once; when no browser can be started,
    // or the desktop's opener fails, a small message says so later.
    void openLink(const QString& address);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Names, descriptions and roles for screen readers.
    void describeControls(QWidget* client);

    QPushButton* closeButton_ = nullptr;
};

}  // namespace quorvantis::ui
