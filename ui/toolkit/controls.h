// The standard controls as the windows use them: list boxes that never sort,
// labels with an opaque background, picture boxes, lines and menus. Each
// control is named (objectName) after its control name and placed at a
// rectangle in pixels (see twips.h); what a screen reader announces is set
// apart, in words (accessibility.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;

namespace quorvantis::toolkit {

// Sets the object name of a control: the program's name for it, never
// shown or spoken.
void nameControl(QWidget* control, const QString& name);

// Brings a control to the front of the controls it overlaps; the others keep
// their order.
void bringToFront(QWidget* control);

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
// show or change anything.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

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

ListBox* makeListBox(QWidget* parent, const QString& name, const QRect& rect, const QFont& font);

// A push button with a caption and a font.
QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption,
                        const QFont& font);

// A label that reports clicks.
class Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

struct LabelStyle {
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor background;  // invalid: the window's colour; the background is opaque either way
    QColor foreground;  // invalid: the window's text colour
    bool wrap = false;  // wrap at word boundaries inside the box
};

Label* makeLabel(QWidget* parent, const QString& name, const QRect& rect, const QString& text, const LabelStyle& style);

enum class Border { None, SunkenSingle };

// A picture box: the picture unscaled at its upper-left corner on an opaque
// background colour (an invalid colour leaves the background unpainted), and
// optionally the sunken single border, inside which the picture lies.
QLabel* makePicture(QWidget* parent, const QString& name, const QRect& rect, const QColor& background,
                    const QPixmap& picture = {}, Border border = Border::None);

// A solid line one pixel wide between two points given in twips, in a colour.
// It takes no mouse input and can be stacked like any control.
class Line : public QWidget {
public:
    Line(QWidget* parent, const QString& name, QPoint fromTwips, QPoint toTwips, const QColor& colour);

    QPoint from() const { return from_; }  // pixels, in the parent
    QPoint to() const { return to_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
};

// Draws a solid one-pixel line between two points in pixels.
void drawLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour);

// Menus: a menu bar that belongs to its window (never a global one), menus
// and items named after their control names, with no access keys and no
// shortcuts. Alt alone, or F10, takes the keyboard to the menu bar.
QMenuBar* makeMenuBar(QWidget* window);
QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& text);
// Gives a menu a key of its window that opens it on its first item (Alt+F
// for File) while its caption stays as written: no letter of it is marked.
void setMenuKey(QMenuBar* bar, QMenu* menu, const QKeySequence& key);
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text);
QAction* addMenuSeparator(QMenu* menu, const QString& name);

}  // namespace quorvantis::toolkit
