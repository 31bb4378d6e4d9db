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
// their name, as Qt's own label interface does; links can be pressed.
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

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
};

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), qtRole(static_cast<AccessibleRole>(role.toInt())));
}

}  // namespace

void describeControl(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void setAccessibleRole(QWidget* control, AccessibleRole role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    control->setProperty(kRoleProperty, static_cast<int>(role));
    // An interface made before the role was set (while an assistive tool
    // is listening, building a control can make one) is dropped, so that
    // the next one asked for carries the role.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control);
        existing && existing->role() != qtRole(role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

}  // namespace quorvantis::toolkit
