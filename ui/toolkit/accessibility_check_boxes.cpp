// A list whose rows are ticked in one column, as screen readers read it
// (setCheckBoxColumn): the interface of the whole list, made here rather than
// by Qt so that the cells of that column are check boxes. Over AT-SPI a table
// cell never says that it can be ticked (the bridge carries no "checkable"
// state), whereas a check box is read as one, checked or not checked.
//
// The list is numbered as Qt numbers a tree view's children in the events the
// view sends (the focus moving to a row, a selection): the header's cells
// first, then the cells row by row.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTreeView>

#include "ui/toolkit/accessibility.h"

namespace quorvantis::toolkit {

namespace {

// The view's property that names its check box column; a view carrying it gets its interface from
// checkBoxListFactory, and its value is the column read by checkColumn and announceTicks.
constexpr char kCheckColumnProperty[] = "quorvantisCheckBoxColumn";

// The list: a tree view with its table of cells.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // Reports the whole list as a tree; its children are the header's cells and the top-level
    // cells, numbered as childIndex sets out.
    explicit ListAccessible(QTreeView* view) : QAccessibleWidget(view, QAccessible::Tree) {}
    ~ListAccessible() override;

    QTreeView* view() const { return static_cast<QTreeView*>(widget()); }
    // Once the view is gone, isValid is false and every query that goes through the model answers
    // with nothing or zero.
    QAbstractItemModel* model() const { return isValid() ? view()->model() : nullptr; }
    int checkColumn() const { return view()->property(kCheckColumnProperty).toInt(); }
    // Only rows directly under the view's root index are reached, so rows nested below them are
    // never children of the list.
    QModelIndex indexAt(int row, int column) const {
        QAbstractItemModel* items = model();
        return items ? items->index(row, column, view()->rootIndex()) : QModelIndex();
    }
    // The number of a cell among the children; -1 for none of the list's.
    int childIndex(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != model() || index.parent() != view()->rootIndex()) return -1;
        // The header's cells take the first `columnCount()` numbers, so row r, column c is (r + 1)
        // × columns + c: with 3 columns, row 0 column 2 is 5 and row 2 column 1 is 10.
        return (index.row() + 1) * columnCount() + index.column();
    }
    // An index outside the list gives -1, which child() turns down, so the result is then nullptr.
    QAccessibleInterface* cellFor(const QModelIndex& index) const { return child(childIndex(index)); }

    // Assistive tools find the table calls through this cast; without it the list would be read
    // only as a widget.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override {
        const int columns = columnCount();
        // With no columns there is no header row either, so the list has no children at all.
        return columns > 0 ? (rowCount() + 1) * columns : 0;
    }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The focused child is the cell of the view's current index, or nullptr when that index is not
    // a top-level cell.
    QAccessibleInterface* focusChild() const override { return isValid() ? cellFor(view()->currentIndex()) : nullptr; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return cellFor(indexAt(row, column)); }
    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override {
        QAbstractItemModel* items = model();
        return items ? items->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override {
        QAbstractItemModel* items = model();
        return items ? items->columnCount(view()->rootIndex()) : 0;
    }
    int rowCount() const override {
        QAbstractItemModel* items = model();
        return items ? items->rowCount(view()->rootIndex()) : 0;
    }
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override {
        QItemSelectionModel* selection = selectionModel();
        return selection && selection->isColumnSelected(column, view()->rootIndex());
    }
    bool isRowSelected(int row) const override {
        QItemSelectionModel* selection = selectionModel();
        return selection && selection->isRowSelected(row, view()->rootIndex());
    }
    // Rows and columns are named by one of their cells: column 0 of the row, or row 0 of the
    // column.
    bool selectRow(int row) override { return selectLine(indexAt(row, 0), Qt::Horizontal, true); }
    bool selectColumn(int column) override { return selectLine(indexAt(0, column), Qt::Vertical, true); }
    bool unselectRow(int row) override { return selectLine(indexAt(row, 0), Qt::Horizontal, false); }
    bool unselectColumn(int column) override { return selectLine(indexAt(0, column), Qt::Vertical, false); }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    QItemSelectionModel* selectionModel() const { return isValid() ? view()->selectionModel() : nullptr; }

private:
    QModelIndexList selectedIndexes() const {
        QItemSelectionModel* selection = selectionModel();
        return selection ? selection->selectedIndexes() : QModelIndexList();
    }
    // Selects or unselects the row (Qt::Horizontal) or the column of `index`
    // as the view allows: in a view that keeps one line selected, the last
    // one stays.
    bool selectLine(const QModelIndex& index, Qt::Orientation line, bool on);

    // The children made so far by their number; they live in Qt's cache.
    mutable QHash<int, QAccessible::Id> children_;
};

// A column's caption in the list's header.
class HeaderCellAccessible : public QAccessibleInterface {
public:
    // Made only by ListAccessible::child for a number below columnCount, which is also the column.
    HeaderCellAccessible(const ListAccessible* list, int column) : list_(list), column_(column) {}

    const ListAccessible* list() const { return list_; }
    int column() const { return column_; }

    // Turns invalid once the columns shrink below its column.
    bool isValid() const override { return list_->isValid() && column_ < list_->columnCount(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<ListAccessible*>(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The name is the header's accessible text when the model gives one, otherwise its display
    // text, so a plain caption still reads.
    QString text(QAccessible::Text t) const override {
        QAbstractItemModel* items = list_->model();
        if (!items || !isValid()) return {};
        if (t == QAccessible::Description)
            return items->headerData(column_, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        const QString name = items->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? items->headerData(column_, Qt::Horizontal).toString() : name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Assistive tools want screen coordinates: the header's global origin shifted by the section's
    // position in its viewport.
    QRect rect() const override {
        QHeaderView* header = isValid() ? list_->view()->header() : nullptr;
        if (!header) return {};
        const QPoint origin = header->mapToGlobal(QPoint(0, 0));
        return {origin.x() + header->sectionViewportPosition(column_), origin.y(), header->sectionSize(column_),
                header->height()};
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        QHeaderView* header = isValid() ? list_->view()->header() : nullptr;
        if (!header) return state;
        // A caption counts as invisible when the whole header is hidden or only its section is.
        state.invisible = !header->isVisible() || header->isSectionHidden(column_);
        state.disabled = !header->isEnabled();
        return state;
    }

private:
    const ListAccessible* list_;  // which deletes this before it goes
    int column_;
};

// A cell of the list: a check box in the list's check box column where its
// item can be ticked, otherwise a cell as Qt's are. Its toggle action ticks
// or unticks a check box, as Space does, and selects or unselects any other
// cell.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    // The persistent index follows its row when rows move and turns invalid when the row is
    // removed, which is what modelChange relies on.
    CellAccessible(const ListAccessible* list, const QModelIndex& index) : list_(list), index_(index) {}

    const ListAccessible* list() const { return list_; }
    const QPersistentModelIndex& index() const { return index_; }
    // All three must hold: the check column, an item the user may tick, and a check state the
    // model actually gives.
    bool isCheckBox() const {
        return index_.column() == list_->checkColumn() && (index_.flags() & Qt::ItemIsUserCheckable) &&
               index_.data(Qt::CheckStateRole).isValid();
    }

    bool isValid() const override { return list_->isValid() && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<ListAccessible*>(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Description) return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        const QString name = index_.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    // Only a name change on an editable item reaches the model; other texts are dropped.
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Name && isValid() && (index_.flags() & Qt::ItemIsEditable))
            list_->model()->setData(index_, text);
    }
    // visualRect is in viewport coordinates; it is moved to screen coordinates, and an empty
    // result is passed on unmoved.
    QRect rect() const override {
        if (!isValid()) return {};
        QRect area = list_->view()->visualRect(index_);
        if (!area.isNull()) area.translate(list_->view()->viewport()->mapToGlobal(QPoint(0, 0)));
        return area;
    }
    // Cells outside the check column, or without a tick, read as ordinary tree items.
    QAccessible::Role role() const override { return isCheckBox() ? QAccessible::CheckBox : QAccessible::TreeItem; }
    QAccessible::State state() const override;
    // Only the cell and action interfaces are offered; any other type gets nullptr.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override {
        QItemSelectionModel* selection = isValid() ? list_->selectionModel() : nullptr;
        return selection && selection->isSelected(index_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // Header cells are numbered by their column, so child(column) is this cell's caption.
        QAccessibleInterface* header = isValid() ? list_->child(index_.column()) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? index_.column() : -1; }
    int rowIndex() const override { return isValid() ? index_.row() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Every cell offers the one toggle action; doAction decides whether it ticks or selects.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    void toggleSelection();

    const ListAccessible* list_;  // which deletes this before it goes
    QPersistentModelIndex index_;
};

ListAccessible::~ListAccessible() {
    // Deleting every cached child here means no cell or caption outlives the list its list_ points
    // to.
    for (QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
}

// Out-of-range numbers give nullptr; the header range needs no model check because childCount is
// zero without columns.
QAccessibleInterface* ListAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto known = children_.find(index); known != children_.end()) {
        QAccessibleInterface* made = QAccessible::accessibleInterface(known.value());
        // A cached child is reused only while it still sits at this number; a cell whose row moved
        // now answers another number.
        if (made && indexOfChild(made) == index) return made;
        // Gone, or moved by a change that no event told of: made anew.
        if (made) QAccessible::deleteAccessibleInterface(known.value());
        children_.erase(known);
    }
    const int columns = columnCount();
    QAccessibleInterface* made = nullptr;
    if (index < columns)
        made = new HeaderCellAccessible(this, index);
    else
        made = new CellAccessible(this, indexAt(index / columns - 1, index % columns));
    // Registering places the child in Qt's cache, which owns it; only its id is kept here.
    children_.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // The two kinds of child are told apart by type, and children of another list give -1.
    if (const auto* cell = dynamic_cast<const CellAccessible*>(child); cell && cell->list() == this)
        return childIndex(cell->index());
    if (const auto* header = dynamic_cast<const HeaderCellAccessible*>(child); header && header->list() == this)
        return header->column() < columnCount() ? header->column() : -1;
    return -1;
}

// x and y are screen coordinates; the visible header is tried first because it lies outside the
// viewport.
QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
    if (!isValid()) return nullptr;
    const QPoint point(x, y);
    if (QHeaderView* header = view()->header(); header && header->isVisible()) {
        const QPoint at = header->mapFromGlobal(point);
        if (header->rect().contains(at)) {
            const int column = header->logicalIndexAt(at);
            // logicalIndexAt gives -1 for a point past the last section, which then matches no
            // child.
            return column >= 0 ? child(column) : nullptr;
        }
    }
    const QPoint at = view()->viewport()->mapFromGlobal(point);
    // An index of a nested row gets -1 from childIndex, so points over such rows give nullptr.
    return view()->viewport()->rect().contains(at) ? cellFor(view()->indexAt(at)) : nullptr;
}

QList<QAccessibleInterface*> ListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    // Selected indexes below the root level have no cell and are skipped.
    for (const QModelIndex& index : selectedIndexes())
        if (QAccessibleInterface* cell = cellFor(index)) cells << cell;
    return cells;
}

QList<int> ListAccessible::selectedColumns() const {
    QItemSelectionModel* selection = selectionModel();
    QList<int> columns;
    if (selection)
        for (const QModelIndex& index : selection->selectedColumns()) columns << index.column();
    return columns;
}

QList<int> ListAccessible::selectedRows() const {
    QItemSelectionModel* selection = selectionModel();
    QList<int> rows;
    if (selection)
        for (const QModelIndex& index : selection->selectedRows()) rows << index.row();
    return rows;
}

bool ListAccessible::selectLine(const QModelIndex& index, Qt::Orientation line, bool on) {
    QItemSelectionModel* selection = selectionModel();
    if (!index.isValid() || !selection) return false;
    const bool rows = line == Qt::Horizontal;
    const QAbstractItemView::SelectionMode mode = view()->selectionMode();
    const QAbstractItemView::SelectionBehavior behaviour = view()->selectionBehavior();
    // The view's own rules come first: a view that selects nothing, or selects only the other kind
    // of line, refuses the request, so selectRow on a view selecting columns returns false.
    if (mode == QAbstractItemView::NoSelection ||
        behaviour == (rows ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows))
        return false;
    const QItemSelectionModel::SelectionFlags whole = rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    if (on) {
        // One cell at a time: a whole line only where the view selects lines.
        if (mode == QAbstractItemView::SingleSelection) {
            // A single-selection view of separate items can take a whole line only when that line
            // is one cell, as a row is in a one-column list.
            if (behaviour == QAbstractItemView::SelectItems && (rows ? columnCount() : rowCount()) > 1) return false;
            // Clearing first leaves the new line as the only selection.
            view()->clearSelection();
        }
        selection->select(index, QItemSelectionModel::Select | whole);
        return true;
    }
    const int selected = rows ? selectedRowCount() : selectedColumnCount();
    // In single and contiguous modes the last selected line is never unselected.
    if ((mode == QAbstractItemView::SingleSelection || mode == QAbstractItemView::ContiguousSelection) && selected <= 1)
        return false;
    selection->select(index, QItemSelectionModel::Deselect | whole);
    return true;
}

void ListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    const QAccessibleTableModelChangeEvent::ModelChangeType change = event->modelChangeType();
    // Changed data moves nothing, so every number handed out stays right.
    if (change == QAccessibleTableModelChangeEvent::DataChanged) return;
    // Rows or columns came or went: every child made so far under its number
    // now; those of rows gone (and the header's, when the columns changed)
    // go too.
    const bool rowsOnly = change == QAccessibleTableModelChangeEvent::RowsInserted ||
                          change == QAccessibleTableModelChangeEvent::RowsRemoved;
    QHash<int, QAccessible::Id> kept;
    for (auto it = children_.cbegin(); it != children_.cend(); ++it) {
        // A child already deleted from Qt's cache is simply dropped from the map.
        QAccessibleInterface* made = QAccessible::accessibleInterface(it.value());
        if (!made) continue;
        const bool header = dynamic_cast<const HeaderCellAccessible*>(made) != nullptr;
        int now = -1;
        // A reset drops everything; a column change drops the captions, while cells are renumbered
        // from their persistent indexes.
        if (change != QAccessibleTableModelChangeEvent::ModelReset && (rowsOnly || !header)) now = indexOfChild(made);
        // A removed row's cell gets -1 and is deleted; when two children claim one number, the
        // first one met is kept and the other deleted.
        if (now >= 0 && !kept.contains(now))
            kept.insert(now, it.value());
        else
            QAccessible::deleteAccessibleInterface(it.value());
    }
    // The map now holds only children under their present numbers, so child() finds them without
    // rebuilding.
    children_ = kept;
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) return state;
    const QTreeView* view = list_->view();
    QRect area = view->rect();
    area.translate(view->mapToGlobal(QPoint(0, 0)));
    // A cell lying wholly outside the view's screen area, such as one scrolled out of sight, reads
    // as invisible.
    if (!area.intersects(rect())) state.invisible = true;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        state.selected = selection->isSelected(index_);
        state.focused = selection->currentIndex() == index_;
    }
    const QVariant tick = index_.data(Qt::CheckStateRole);
    const Qt::ItemFlags flags = index_.flags();
    // A cell reads as checkable only when the user may tick it, though any check state the model
    // gives is reported; PartiallyChecked is read as mixed.
    if (tick.isValid()) {
        state.checkable = (flags & Qt::ItemIsUserCheckable) != 0;
        state.checked = tick.toInt() == Qt::Checked;
        state.checkStateMixed = tick.toInt() == Qt::PartiallyChecked;
    }
    // Either a disabled item or a disabled view makes the cell disabled.
    if (!(flags & Qt::ItemIsEnabled) || !view->isEnabled()) state.disabled = true;
    // Selectable cells also report focusable and which multiple-selection mode the view uses.
    if (flags & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = view->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = view->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    // Only column 0 carries the row's expand state, as in a tree view.
    if (index_.column() == 0 && view->model()->hasChildren(index_)) {
        state.expandable = true;
        state.expanded = view->isExpanded(index_);
    }
    return state;
}

void CellAccessible::doAction(const QString& action) {
    if (action != toggleAction() || !isValid()) return;
    // Cells that are not check boxes use the toggle action to select or unselect instead.
    if (!isCheckBox()) {
        toggleSelection();
        return;
    }
    // As with Space, nothing is ticked while the item or the view is disabled.
    if (!(index_.flags() & Qt::ItemIsEnabled) || !list_->view()->isEnabled()) return;
    const bool checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Checked becomes Unchecked and any other state becomes Checked; the model's dataChanged then
    // reaches announceTicks, so the change is heard.
    list_->model()->setData(index_, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void CellAccessible::toggleSelection() {
    QItemSelectionModel* selection = list_->selectionModel();
    QTreeView* view = list_->view();
    // A view that selects nothing ignores the toggle.
    if (!selection || view->selectionMode() == QAbstractItemView::NoSelection) return;
    const bool on = !selection->isSelected(index_);
    auto* list = const_cast<ListAccessible*>(list_);
    switch (view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            // Line-selecting views go through selectLine, which keeps the same rules as a tool
            // selecting a row or column.
            on ? list->selectRow(index_.row()) : list->unselectRow(index_.row());
            return;
        case QAbstractItemView::SelectColumns:
            on ? list->selectColumn(index_.column()) : list->unselectColumn(index_.column());
            return;
        case QAbstractItemView::SelectItems:
            break;
    }
    if (on) {
        // A single-selection view keeps only the newly selected cell.
        if (view->selectionMode() == QAbstractItemView::SingleSelection) view->clearSelection();
        selection->select(index_, QItemSelectionModel::Select);
    } else if (view->selectionMode() == QAbstractItemView::MultiSelection ||
               view->selectionMode() == QAbstractItemView::ExtendedSelection ||
               selection->selectedIndexes().size() > 1) {
        selection->select(index_, QItemSelectionModel::Deselect);
    }
}

QAccessibleInterface* checkBoxListFactory(const QString&, QObject* object) {
    // Only views given a check column by setCheckBoxColumn get this interface, and only when they
    // are tree views; for any other object Qt makes its own.
    if (!object || !object->property(kCheckColumnProperty).isValid()) return nullptr;
    auto* view = qobject_cast<QTreeView*>(object);
    return view ? new ListAccessible(view) : nullptr;
}

// Tells screen readers which check boxes of `view` were ticked or unticked
// (a choice may untick rows besides the one the user ticked).
void announceTicks(QTreeView* view, const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
    // An empty role list means any role may have changed, ticks included.
    if (!QAccessible::isActive() || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))) return;
    const int column = view->property(kCheckColumnProperty).toInt();
    // Only changes among the top-level rows whose span covers the check column can touch a tick.
    if (topLeft.parent() != view->rootIndex() || column < topLeft.column() || column > bottomRight.column()) return;
    // Nothing is announced while the view has no interface of this kind, as before any tool asked
    // for one.
    auto* list = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!list) return;
    QAccessible::State changed;
    // The event names the checked state as the one that changed; the tool reads the new value from
    // the cell.
    changed.checked = true;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Each row's check cell is announced under its child number, so a choice that unticks
        // other rows is heard for each of them.
        const int child = list->childIndex(list->indexAt(row, column));
        if (child < 0) continue;
        QAccessibleStateChangeEvent event(view, changed);
        event.setChild(child);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void setCheckBoxColumn(QTreeView* view, int column) {
    // The static initializer installs the factory once, however many lists call this.
    static const bool installed = [] {
        QAccessible::installFactory(checkBoxListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    const bool had = view->property(kCheckColumnProperty).isValid();
    view->setProperty(kCheckColumnProperty, column);
    // A second call only changes the column; the interface and the connection are already in
    // place.
    if (had) return;
    // An interface made before (Qt's) is dropped, so that the next one asked
    // for is this list's.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(view);
        existing && !dynamic_cast<ListAccessible*>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    // The view is the connection's context, so the connection ends when the view is destroyed.
    QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                     [view](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                         announceTicks(view, topLeft, bottomRight, roles);
                     });
}

}  // namespace quorvantis::toolkit
