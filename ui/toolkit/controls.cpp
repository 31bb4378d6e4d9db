#include "ui/toolkit/controls.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/twips.h"

namespace quorvantis::toolkit {

void nameControl(QWidget* control, const QString& name) { control->setObjectName(name); }

// The rows of one list box: its texts, shown and selectable, nothing else.
class ListBox::Rows : public QAbstractListModel {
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

// Assistive tools read every list, hidden or not: once one is listening,
// every list box gets its rows.
class AttachRowsForAssistiveTools : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            for (ListBox* list : window->findChildren<ListBox*>()) list->attachRows();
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

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), rows_(new Rows(this)) {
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

ListBox::~ListBox() = default;

void ListBox::addItem(const QString& text) { rows_->append({text}); }

void ListBox::addItems(const QStringList& texts) { rows_->append(texts); }

int ListBox::count() const { return int(rows_->texts.size()); }

QString ListBox::itemText(int row) const { return rows_->texts.value(row); }

int ListBox::selectedPosition() const {
    if (!attached_) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int ListBox::currentRow() const { return attached_ ? currentIndex().row() : -1; }

QModelIndex ListBox::rowIndex(int row) {
    attachRows();
    return rows_->index(row, 0);
}

void ListBox::setCurrentRow(int row) {
    const QModelIndex index = rowIndex(row);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

void ListBox::attachRows() {
    if (attached_) return;
    attached_ = true;
    setModel(rows_);
}

bool ListBox::event(QEvent* event) {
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

bool ListBox::viewportEvent(QEvent* event) {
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

void ListBox::focusInEvent(QFocusEvent* event) {
    // Qt makes the first row current (unselected) when a list without a
    // current row takes the focus; undo that.
    attachRows();
    const bool hadCurrent = currentIndex().isValid();
    QListView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectedPosition() == -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit listDoubleClicked();
}

void bringToFront(QWidget* control) {
    control->raise();
    coverChanged(control);
}

ListBox* makeListBox(QWidget* parent, const QString& name, const QRect& rect, const QFont& font) {
    auto* list = new ListBox(parent);
    nameControl(list, name);
    list->setGeometry(rect);
    list->setFont(font);
    return list;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption,
                        const QFont& font) {
    auto* button = new QPushButton(caption, parent);
    nameControl(button, name);
    button->setGeometry(rect);
    button->setFont(font);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

Label* makeLabel(QWidget* parent, const QString& name, const QRect& rect, const QString& text,
                 const LabelStyle& style) {
    auto* label = new Label(text, parent);
    nameControl(label, name);
    label->setGeometry(rect);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font);
    label->setAlignment(style.alignment);
    label->setWordWrap(style.wrap);
    QPalette palette = label->palette();
    if (style.background.isValid()) palette.setColor(QPalette::Window, style.background);
    if (style.foreground.isValid()) palette.setColor(QPalette::WindowText, style.foreground);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

QLabel* makePicture(QWidget* parent, const QString& name, const QRect& rect, const QColor& background,
                    const QPixmap& picture, Border border) {
    auto* box = new QLabel(parent);
    nameControl(box, name);
    box->setGeometry(rect);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setScaledContents(false);
    if (!picture.isNull()) box->setPixmap(picture);
    if (border == Border::SunkenSingle) box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    if (background.isValid()) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, background);
        box->setPalette(palette);
        box->setAutoFillBackground(true);
    }
    return box;
}

Line::Line(QWidget* parent, const QString& name, QPoint fromTwips, QPoint toTwips, const QColor& colour)
    : QWidget(parent),
      colour_(colour) {
    nameControl(this, name);
    setAccessibleRole(this, AccessibleRole::Separator);
    const QPoint from = twipsPoint(fromTwips.x(), fromTwips.y());
    const QPoint to = twipsPoint(toTwips.x(), toTwips.y());
    const QRect box = QRect(from, to).normalized();
    setGeometry(box);
    from_ = from;
    to_ = to;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawLine(painter, from_ - pos(), to_ - pos(), colour_);
}

void drawLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One pixel wide: one device pixel where a pixel is one, and as many
    // device pixels as a pixel covers on a denser screen.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio > 1.0) {
        QPen pen(colour, 1.0, Qt::SolidLine, Qt::SquareCap);
        painter.setPen(pen);
        // A pen a pixel wide lies centred on its path: shift the path by half
        // a pixel so that it covers the pixels from `from` to `to`, as at 1x.
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    } else {
        painter.setPen(QPen(colour, 0, Qt::SolidLine));
        painter.drawLine(from, to);
    }
    painter.restore();
}

QMenuBar* makeMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    // Alt alone reaches the menus through Qt; F10 opens the first menu, as
    // on other desktops. It is the window's key, not a menu item's shortcut.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction* menu : bar->actions()) {
            if (!menu->isVisible() || !menu->isEnabled()) continue;
            bar->setActiveAction(menu);
            return;
        }
    });
    return bar;
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& text) {
    auto* menu = new QMenu(text, bar);
    nameControl(menu, name);
    menu->setAccessibleName(text);  // the open menu reads as its title
    bar->addMenu(menu);
    return menu;
}

void setMenuKey(QMenuBar* bar, QMenu* menu, const QKeySequence& key) {
    auto* shortcut = new QShortcut(key, bar->window());
    QObject::connect(shortcut, &QShortcut::activated, bar, [bar, menu = QPointer<QMenu>(menu)] {
        if (!menu || !menu->menuAction()->isVisible() || !menu->menuAction()->isEnabled()) return;
        bar->setActiveAction(menu->menuAction());
        // Open on its first item, as an access key opens a menu.
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
            menu->setActiveAction(item);
            return;
        }
    });
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text) {
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut({});
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

QAction* addMenuSeparator(QMenu* menu, const QString& name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

}  // namespace quorvantis::toolkit
