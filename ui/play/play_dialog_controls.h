// The Play dialog's controls: its list's columns, and the labels and
// buttons it is built of.
#pragma once

#include <QString>
#include <QtCore/qnamespace.h>

class QLabel;
class QPushButton;
class QWidget;

namespace quorvantis::ui::play_controls {

// The list's columns.
enum Column { kNumber, kCodes, kDescription, kRom, kColumns };

constexpr int kRowRole = Qt::UserRole;  // the row's index into the selection's rows

// A label for changing text: wraps, plain text, selectable by mouse, and
// read by its text (so a screen reader hears when it changes).
QLabel* makeInfoLabel(QWidget* parent, const QString& name, const QString& description);
// Shows `text` in an information label, in the colour of faults for a fault.
void setInfo(QLabel* label, const QString& text, bool fault = false);
// One line of an information label of several.
struct InfoLine {
    QString text;
    bool fault = false;
};
// Shows `lines` one under another, each fault in the colour of faults and
// the others in the label's own; the label's accessible name is the plain
// text, one line each.
void setInfoLines(QLabel* label, const QList<InfoLine>& lines);
// A caption for `buddy`, whose mnemonic takes the focus there.
QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy);
// A button placed by the layout, with what a screen reader says of it.
QPushButton* describedButton(QWidget* parent, const QString& name, const QString& caption, const QString& spoken,
                             const QString& description);

}  // namespace quorvantis::ui::play_controls
