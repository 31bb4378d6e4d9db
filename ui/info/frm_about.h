// frmAbout: on a black ground the logo, the version, approximate catalogue
// figures, the credits of three web sites with link labels that open their
// addresses, a disclaimer and a Close button.
#pragma once

#include <QWidget>

class QPushButton;

namespace quorvantis::info {

class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QPushButton* cmdClose() const { return cmdClose_; }

    // Opens one of the link addresses in the user's browser; any other
    // address is refused. Returns at once; when no browser can be started,
    // or the desktop's opener fails, a small message says so later.
    void openLink(const QString& address);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Names, descriptions and roles for screen readers.
    void describeControls(QWidget* client);

    QPushButton* cmdClose_ = nullptr;
};

}  // namespace quorvantis::info
