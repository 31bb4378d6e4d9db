// A short confirmation over the lower edge of a control ("Copied SXUGTPVG",
// "Saved 1942.cht"): it goes away by itself, takes neither the focus nor the
// mouse, covers nothing for good, and is read by screen readers as an alert
// when it appears.
#pragma once

#include <QLabel>

class QTimer;

namespace quorvantis::toolkit {

class Notice : public QLabel {
    Q_OBJECT
public:
    // How long a notice stays, in milliseconds.
    static constexpr int kShownFor = 2500;

    // A notice over the lower edge of `over`, a control of a window; it lies
    // in `over`'s parent, in front of it.
    Notice(QWidget* over, const QString& name);

    // Shows `text`, or replaces the text shown, and starts its time anew.
    void announce(const QString& text);

private:
    void place();

    QWidget* over_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace quorvantis::toolkit
