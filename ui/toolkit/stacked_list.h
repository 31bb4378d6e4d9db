// The list boxes a window lays one over another in one place, of which it
// shows one at a time (the main window's 54 group lists behind its logo):
// a list that gets its rows only when first used, brought to the front of
// the others, and that tells screen readers it is not showing while the
// controls in front of it hide it.
#pragma once

#include <QFont>
#include <QListView>
#include <QRect>
#include <QString>
#include <QStringList>

namespace quorvantis::toolkit {

// A list box: rows in the order given, never sorted; single selection; a
// vertical scroll bar when the rows do not fit; a double-click anywhere on
// the list, on a row or below the last one, is reported. Taking the focus
// selects nothing and leaves no current row, so the first arrow key selects
// the first row.
//
// A window may stack dozens of lists of which it shows one at a time, so a
// list stays light until it is used: its rows reach the view (model(),
// selectionModel(), the scroll bar) when the list is first brought to the
// front, takes the focus, gets a key or a click, or when a row is asked for
// through rowIndex() or attachRows(); until then model() is null. Nothing of
// this can be seen: a list is always used through one of these before it can
// show or change anything. Once an assistive tool is listening, every list
// gets its rows, as such a tool reads them all, hidden or not.
//
// While a list is covered (wholly behind controls that fill their background,
// or behind another of these lists), screen readers are told it is not
// showing.
class StackedList : public QListView {
    Q_OBJECT
public:
    explicit StackedList(QWidget* parent = nullptr);
    ~StackedList() override;

    void addItem(const QString& text);
    void addItems(const QStringList& texts);
    int count() const;
    QString itemText(int row) const;

    // The selected row's position, -1 when no row is selected.
    int selectedPosition() const;
    // The current row (with or without selection), -1 for none.
    int currentRow() const;
    // The model index of a row, its rows attached to the view first.
    QModelIndex rowIndex(int row);
    // Makes `row` the current and selected row, as a click on it does; -1
    // clears both.
    void setCurrentRow(int row);

    // Gives the view its rows now; later calls do nothing.
    void attachRows();

signals:
    void listDoubleClicked();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Rows;
    Rows* rows_ = nullptr;
    bool attached_ = false;
};

// A list named `name` (its object name) at `rect`, in `font`.
StackedList* makeStackedList(QWidget* parent, const QString& name, const QRect& rect, const QFont& font);

// Brings a control to the front of the controls it overlaps; the others keep
// their order. Screen readers learn which of the stacked lists beside it are
// now covered.
void bringToFront(QWidget* control);

}  // namespace quorvantis::toolkit
