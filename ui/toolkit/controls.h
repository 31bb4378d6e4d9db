// The standard controls as the windows use them: push buttons, labels with an
// opaque background, picture boxes, lines and menus (the lists stacked in one
// place are stacked_list.h). Each control is named (objectName) after its
// control name and placed at a rectangle in pixels (see twips.h); what a
// screen reader announces is set apart, in words (accessibility.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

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
