#include "ui/toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace quorvantis::toolkit {

namespace {

constexpr char kRoleProperty[] = "quorvantisAccessibleRole";
constexpr char kReadingOrderProperty[] = "quorvantisReadingOrder";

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

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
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
    if (!had) renewAccessibleInterface(container);
}

void renewAccessibleInterface(QWidget* control) {
    if (!QAccessible::isActive()) return;  // none was made
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

}  // namespace quorvantis::toolkit
