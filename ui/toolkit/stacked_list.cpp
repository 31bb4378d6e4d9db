#include "ui/toolkit/stacked_list.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"

namespace quorvantis::toolkit {

// The rows of one list box: its texts, shown and selectable, nothing else.
class StackedList::Rows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(texts.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= texts.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return texts[index.row()];
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }
    void append(const QStringList& more) {
        if (more.isEmpty()) return;
        beginInsertRows({}, int(texts.size()), int(texts.size() + more.size() - 1));
        texts += more;
        endInsertRows();
    }

    QStringList texts;
};

namespace {

// Marks the lists that others may cover, for the accessibility factory below
// and for the lists in front of them.
constexpr char kCoverableProperty[] = "quorvantisCoverable";

// Assistive tools read every list, hidden or not: once one is listening,
// every list box gets its rows.
class AttachRowsForAssistiveTools : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            for (StackedList* list : window->findChildren<StackedList*>()) list->attachRows();
    }
};

void watchForAssistiveTools() {
    static AttachRowsForAssistiveTools* observer = [] {
        auto* o = new AttachRowsForAssistiveTools;
        QAccessible::installActivationObserver(o);
        return o;
    }();
    (void)observer;
}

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

// True while Qt's own interface for a covered control is being made, which
// the factory leaves to Qt.
bool makingQtInterface = false;

QAccessibleInterface* coveredFactory(const QString&, QObject* object) {
    if (makingQtInterface || !object || !object->isWidgetType()) return nullptr;
    if (!object->property(kCoverableProperty).toBool()) return nullptr;
    makingQtInterface = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    makingQtInterface = false;
    return qt ? new CoveredAccessible(static_cast<QWidget*>(object), qt) : nullptr;
}

// A control that others may cover entirely (one of several stacked in one
// place): while it is covered, screen readers are told it is not showing.
void reportWhenCovered(QWidget* control) {
    static const bool installed = [] {
        QAccessible::installFactory(coveredFactory);
        return true;
    }();
    Q_UNUSED(installed);
    control->setProperty(kCoverableProperty, true);
    renewAccessibleInterface(control);
}

// Tells screen readers that what covers `control` and its siblings changed
// (after one of them was brought to the front).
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

}  // namespace

StackedList::StackedList(QWidget* parent) : QListView(parent), rows_(new Rows(this)) {
    // Lists lie stacked in one place; the ones behind are not showing.
    reportWhenCovered(this);
    watchForAssistiveTools();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every row is one line of the list's font: measuring one row instead of
    // each keeps the lists fast to show.
    setUniformItemSizes(true);
}

StackedList::~StackedList() = default;

void StackedList::addItem(const QString& text) { rows_->append({text}); }

void StackedList::addItems(const QStringList& texts) { rows_->append(texts); }

int StackedList::count() const { return int(rows_->texts.size()); }

QString StackedList::itemText(int row) const { return rows_->texts.value(row); }

int StackedList::selectedPosition() const {
    if (!attached_) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int StackedList::currentRow() const { return attached_ ? currentIndex().row() : -1; }

QModelIndex StackedList::rowIndex(int row) {
    attachRows();
    return rows_->index(row, 0);
}

void StackedList::setCurrentRow(int row) {
    const QModelIndex index = rowIndex(row);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

void StackedList::attachRows() {
    if (attached_) return;
    attached_ = true;
    setModel(rows_);
}

bool StackedList::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ZOrderChange:  // brought to the front
        case QEvent::KeyPress:
        case QEvent::FocusIn:
            attachRows();
            break;
        case QEvent::Show:
            // Assistive tools read every list, hidden or not.
            if (QAccessible::isActive()) attachRows();
            break;
        default:
            break;
    }
    return QListView::event(event);
}

bool StackedList::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            attachRows();
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void StackedList::focusInEvent(QFocusEvent* event) {
    // Qt makes the first row current (unselected) when a list without a
    // current row takes the focus; undo that.
    attachRows();
    const bool hadCurrent = currentIndex().isValid();
    QListView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectedPosition() == -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void StackedList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit listDoubleClicked();
}

StackedList* makeStackedList(QWidget* parent, const QString& name, const QRect& rect, const QFont& font) {
    auto* list = new StackedList(parent);
    nameControl(list, name);
    list->setGeometry(rect);
    list->setFont(font);
    return list;
}

void bringToFront(QWidget* control) {
    control->raise();
    coverChanged(control);
}

}  // namespace quorvantis::toolkit
