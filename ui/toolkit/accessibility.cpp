#include "ui/toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quorvantis::toolkit {

namespace {

constexpr char kRoleProperty[] = "quorvantisAccessibleRole";
constexpr char kReadingOrderProperty[] = "quorvantisReadingOrder";
constexpr char kCoverableProperty[] = "quorvantisCoverable";

QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Window:
            return QAccessible::Window;
        case AccessibleRole::Dialog:
            return QAccessible::Dialog;
        case AccessibleRole::Heading:
            return QAccessible::Heading;
        case AccessibleRole::Link:
            return QAccessible::Link;
        case AccessibleRole::Separator:
            return QAccessible::Separator;
        case AccessibleRole::Alert:
            return QAccessible::AlertMessage;
    }
    return QAccessible::Client;
}

// A widget with a role given by the program. Labels read their text as
// their name, as Qt's own label interface does; links can be pressed. A
// container with a reading order gives its children in that order.
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override { return children().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

    QString text(QAccessible::Text t) const override {
        QString result = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && result.isEmpty())
            if (auto* label = qobject_cast<QLabel*>(widget())) result = label->text();
        return result;
    }

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        if (role() == QAccessible::Link) result.linked = true;
        return result;
    }

    QStringList actionNames() const override {
        if (role() == QAccessible::Link) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Queued: the click may open a window of its own, which must not run
        // inside the assistive tool's call.
        if (role() == QAccessible::Link && action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // Qt's children (in stacking order), those of the reading order first.
    QList<QAccessibleInterface*> children() const {
        QList<QAccessibleInterface*> stacked;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) stacked << QAccessibleWidget::child(i);
        const auto order = widget()->property(kReadingOrderProperty).value<QList<QWidget*>>();
        if (order.isEmpty()) return stacked;
        QList<QAccessibleInterface*> read;
        for (QWidget* control : order)
            for (QAccessibleInterface* child : stacked)
                if (child && child->object() == control && !read.contains(child)) read << child;
        for (QAccessibleInterface* child : stacked)
            if (!read.contains(child)) read << child;
        return read;
    }
};

// True while Qt's own interface for a control is being made, which our
// factory leaves to Qt.
bool makingQtInterface = false;

// Qt's own interface of a control that others may cover entirely, which
// says that the control is not showing while it is covered: wholly behind
// opaque siblings, so that no part of it can be seen. Everything else is
// Qt's interface's answer; Qt's interface stays in the accessibility cache
// beside this one and goes with it.
class CoveredAccessible : public QAccessibleInterface {
public:
    CoveredAccessible(QWidget* control, QAccessibleInterface* qt)
        : control_(control), qt_(qt), qtId_(QAccessible::uniqueId(qt)) {}
    ~CoveredAccessible() override {
        if (qt()) QAccessible::deleteAccessibleInterface(qtId_);
    }

    QAccessible::State state() const override {
        QAccessible::State result = qt() ? qt_->state() : QAccessible::State();
        if (covered()) {
            result.invisible = true;
            result.offscreen = true;
        }
        return result;
    }

    // Whether a sibling in front of the control hides all of it: one that
    // fills its background, or another such control, which fills its area
    // with its rows (Qt counts only the former as opaque); or whether
    // opaque siblings hide it between them.
    bool covered() const {
        if (!control_ || !control_->isVisible() || !control_->parentWidget()) return false;
        const QObjectList& siblings = control_->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(control_.data()) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* above = static_cast<const QWidget*>(siblings[i]);
            if (above->isVisible() && above->geometry().contains(control_->geometry()) &&
                (above->autoFillBackground() || above->property(kCoverableProperty).toBool()))
                return true;
        }
        return control_->visibleRegion().isEmpty();
    }

    bool isValid() const override { return control_ && qt() && qt_->isValid(); }
    QObject* object() const override { return control_.data(); }
    QWindow* window() const override { return qt() ? qt_->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        return qt() ? qt_->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return qt() ? qt_->focusChild() : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override { return qt() ? qt_->childAt(x, y) : nullptr; }
    QAccessibleInterface* parent() const override { return qt() ? qt_->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override { return qt() ? qt_->child(index) : nullptr; }
    int childCount() const override { return qt() ? qt_->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return qt() ? qt_->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override { return qt() ? qt_->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override {
        if (qt()) qt_->setText(t, text);
    }
    QRect rect() const override { return qt() ? qt_->rect() : QRect(); }
    QAccessible::Role role() const override { return qt() ? qt_->role() : QAccessible::NoRole; }
    QColor foregroundColor() const override { return qt() ? qt_->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return qt() ? qt_->backgroundColor() : QColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return qt() ? qt_->interface_cast(type) : nullptr;
    }
    void virtual_hook(int id, void* data) override {
        if (qt()) qt_->virtual_hook(id, data);
    }

private:
    // Qt's interface while it lives: the cache may delete it first when the
    // program ends.
    QAccessibleInterface* qt() const { return QAccessible::accessibleInterface(qtId_) == qt_ ? qt_ : nullptr; }

    QPointer<QWidget> control_;
    QAccessibleInterface* qt_;
    QAccessible::Id qtId_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (makingQtInterface || !object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (object->property(kCoverableProperty).toBool()) {
        makingQtInterface = true;
        QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
        makingQtInterface = false;
        return qt ? new CoveredAccessible(widget, qt) : nullptr;
    }
    const QVariant role = object->property(kRoleProperty);
    if (role.isValid())
        return new RoleAccessible(widget, qtRole(static_cast<AccessibleRole>(role.toInt())));
    if (object->property(kReadingOrderProperty).isValid())
        return new RoleAccessible(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    return nullptr;
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Drops the interface made for `control` before our factory would make
// another kind (while an assistive tool is listening, building a control
// can make one), so that the next one asked for is ours.
void dropInterface(QWidget* control) {
    if (!QAccessible::isActive()) return;  // none was made
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

}  // namespace

void describeControl(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void setAccessibleRole(QWidget* control, AccessibleRole role) {
    installFactory();
    control->setProperty(kRoleProperty, static_cast<int>(role));
    // An interface made before the role was set (while an assistive tool
    // is listening, building a control can make one) is dropped, so that
    // the next one asked for carries the role.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control);
        existing && existing->role() != qtRole(role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void setReadingOrder(QWidget* container, const QList<QWidget*>& order) {
    installFactory();
    const bool had = container->property(kReadingOrderProperty).isValid() ||
                     container->property(kRoleProperty).isValid();
    container->setProperty(kReadingOrderProperty, QVariant::fromValue(order));
    if (!had) dropInterface(container);
}

void reportWhenCovered(QWidget* control) {
    installFactory();
    control->setProperty(kCoverableProperty, true);
    dropInterface(control);
}

void coverChanged(QWidget* control) {
    if (!QAccessible::isActive() || !control->parentWidget()) return;
    QAccessible::State changed;
    changed.invisible = true;
    changed.offscreen = true;
    for (QObject* sibling : control->parentWidget()->children())
        if (sibling->isWidgetType() && sibling->property(kCoverableProperty).toBool()) {
            QAccessibleStateChangeEvent event(sibling, changed);
            QAccessible::updateAccessibility(&event);
        }
}

}  // namespace quorvantis::toolkit
