// What screen readers and other assistive tools learn about a control: a
// name and a description written for a listener, for the few controls whose
// kind Qt cannot tell (windows, headings, links, rules) their role, and for
// a list ticked in one column, that its ticks are check boxes.
// Object names are for the program; these texts are for people.
#pragma once

#include <QList>
#include <QString>

class QTreeView;
class QWidget;

namespace quorvantis::toolkit {

// Sets the name a screen reader announces for a control and, when not
// empty, a longer description that it reads on request.
void describeControl(QWidget* control, const QString& name, const QString& description = {});

enum class AccessibleRole {
    Window,  // a top-level window; named after its caption unless named otherwise
    Dialog,  // a modal window that shows information and is then closed
    Heading,  // a label that heads the controls after it
    Link,  // a label that opens a web address; its press action clicks it
    Separator,  // a rule drawn between other controls
    Alert,  // a short message that screen readers read when it appears
};

// Gives a control a role of its own. A label keeps reading its current
// text as its name unless describeControl names it.
void setAccessibleRole(QWidget* control, AccessibleRole role);

// Screen readers read the controls of `container` in the given order, the
// order of reading (its other children follow in their own order), rather
// than in their stacking order. For a container whose later controls must
// lie over earlier ones although they come first when read.
void setReadingOrder(QWidget* container, const QList<QWidget*>& order);

// Screen readers read the cells of `view`'s column `column` whose items can
// be ticked as check boxes, checked or not checked, and hear when a tick
// changes (also one that the program changes, as a choice that unticks
// another row); the other cells, the names and the keys stay as they were.
// A cell's toggle action ticks or unticks it as Space does. Nothing changes
// on the screen. For a list whose rows have no rows below them and are all
// shown (accessibility_check_boxes.cpp).
void setCheckBoxColumn(QTreeView* view, int column);

// Drops the interface made for `control` before an interface of another kind
// is to be made for it (while an assistive tool is listening, building a
// control can make one), so that the next one asked for is made anew.
void renewAccessibleInterface(QWidget* control);

}  // namespace quorvantis::toolkit
