#include "ui/find/find_window.h"

#include <QAbstractListModel>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <memory>
#include <QToolButton>
#include <QWindow>
#include <set>

#include "sheets/sheet_writer.h"
#include "ui/play/play_dialog.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/context_menu.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::find {

namespace {

using toolkit::fromUtf8;

// `text` as HTML, the places where the query's words occur emphasised.
QString emphasised(std::string_view text, const sheets::Query& query, bool selected) {
    const QString open = selected ? QStringLiteral("<b><u>") : QStringLiteral("<b style=\"background-color:#ffe27a\">");
    const QString close = selected ? QStringLiteral("</u></b>") : QStringLiteral("</b>");
    QString html;
    std::size_t at = 0;
    for (const auto& [first, last] : sheets::matchRanges(text, query)) {
        html += fromUtf8(text.substr(at, first - at)).toHtmlEscaped();
        html += open + fromUtf8(text.substr(first, last - first)).toHtmlEscaped() + close;
        at = last;
    }
    html += fromUtf8(text.substr(at)).toHtmlEscaped();
    return html;
}

// The game information line of a title result, as the sheet shows it;
// "Game" when nothing is known.
QString infoText(const sheets::Sheet& sheet) {
    if (!sheet.data.info) return QStringLiteral("Game");
    return fromUtf8(sheets::infoLine(sheet.data.info, sheet.entry->platform));
}

QString plural(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// What the list shows, counted: the games found by their titles, then the
// codes and the games they belong to ("7 games; 178 codes in 12 games").
QString countText(const sheets::SearchResults& shown) {
    std::size_t titles = 0;
    std::set<const sheets::Sheet*> gamesWithCodes;
    for (const sheets::SearchResult& r : shown.results) {
        if (r.kind == sheets::ResultKind::Title)
            ++titles;
        else
            gamesWithCodes.insert(r.sheet);
    }
    QStringList parts;
    if (titles > 0) parts << plural(titles, "game", "games");
    if (shown.codes > 0)
        parts << QStringLiteral("%1 in %2").arg(plural(shown.codes, "code", "codes"),
                                              plural(gamesWithCodes.size(), "game", "games"));
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// The results of the last search, with the query they answer.
class ResultsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set(sheets::Query query, sheets::SearchResults results) {
        beginResetModel();
        query_ = std::move(query);
        results_ = std::move(results);
        endResetModel();
    }
    const sheets::SearchResults& results() const { return results_; }
    const sheets::Query& query() const { return query_; }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(results_.results.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return plainText(results_.results[std::size_t(index.row())]);
        return {};
    }

    // What a screen reader says.
    static QString plainText(const sheets::SearchResult& r) {
        const CatalogueEntry& entry = *r.sheet->entry;
        const QString game =
            QStringLiteral("%1, %2").arg(fromUtf8(r.sheet->data.title), fromUtf8(platformName(entry.platform)));
        if (r.kind == sheets::ResultKind::Title) return QStringLiteral("%1, game").arg(game);
        return QStringLiteral("%1, code %2: %3, %4")
            .arg(game)
            .arg(r.entry->number)
            .arg(fromUtf8(sheets::codesText(*r.entry, entry.platform)), fromUtf8(r.entry->description));
    }

    // Two lines: the game and its console; the codes and description of a
    // code result, the game information of a title result.
    QString html(int row, bool selected) const {
        const sheets::SearchResult& r = results_.results[std::size_t(row)];
        const CatalogueEntry& entry = *r.sheet->entry;
        QString html =
            QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"%2\">%3</span><br>")
                .arg(emphasised(r.sheet->data.title, query_, selected),
                     selected ? QString() : QStringLiteral("color:#555555"), fromUtf8(platformName(entry.platform)));
        if (r.kind == sheets::ResultKind::Title) {
            html +=
                QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(selected ? QString() : QStringLiteral("color:#555555"), infoText(*r.sheet).toHtmlEscaped());
        } else {
            html += QStringLiteral("%1.)&nbsp;%2&nbsp;&nbsp;&mdash;&nbsp;&nbsp;%3")
                        .arg(r.entry->number)
                        .arg(emphasised(sheets::codesText(*r.entry, entry.platform), query_, selected),
                             emphasised(r.entry->description, query_, selected));
        }
        return html;
    }

private:
    sheets::Query query_;
    sheets::SearchResults results_;
};

namespace {

// Draws a result's two lines as rich text, matches emphasised. A line too
// long for the row is cut with an ellipsis, and the pointer resting on such a
// row shows its whole text.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = opt.state & QStyle::State_Selected;
        const std::unique_ptr<QTextDocument> document = layOut(opt, index, selected);
        const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        const QColor text = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        context.palette.setColor(QPalette::Text, text);
        const QString ellipsis(QChar(0x2026));
        const qreal ellipsisWidth = QFontMetricsF(opt.font).horizontalAdvance(ellipsis);
        const qreal right = opt.rect.width() - kMargin;
        painter->save();
        painter->translate(opt.rect.topLeft());
        // Line by line, each cut where it does not fit.
        forEachLine(*document, [&](const QTextLine& line, const QPointF& at) {
            const QRectF lineRect = line.rect().translated(at);
            const bool cut = lineRect.left() + line.naturalTextWidth() > right + 0.5;
            const qreal clipRight = cut ? right - ellipsisWidth : opt.rect.width();
            painter->setClipRect(QRectF(0, lineRect.top(), clipRight, lineRect.height()));
            document->documentLayout()->draw(painter, context);
            if (cut) {
                painter->setClipping(false);
                painter->setFont(opt.font);
                painter->setPen(text);
                painter->drawText(QPointF(clipRight, lineRect.top() + line.ascent()), ellipsis);
            }
        });
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // As wide as the list shows, never wider: a row too long is cut
        // where it can be seen.
        const QFontMetrics metrics(option.font);
        return {1, 2 * metrics.lineSpacing() + 2 * kMargin + 2};
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (const QString whole = cutText(opt, index); !whole.isEmpty())
            QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    // The whole text of a row when a line of it is cut, one line a line;
    // empty when the row shows all of it.
    QString cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const std::unique_ptr<QTextDocument> document = layOut(option, index, false);
        const qreal right = option.rect.width() - kMargin;
        bool cut = false;
        forEachLine(*document, [&](const QTextLine& line, const QPointF& at) {
            cut |= line.rect().translated(at).left() + line.naturalTextWidth() > right + 0.5;
        });
        if (!cut) return {};
        return document->toRawText().replace(QChar::LineSeparator, QLatin1Char('\n')).trimmed();
    }

private:
    static std::unique_ptr<QTextDocument> layOut(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                 bool selected) {
        const auto* model = static_cast<const ResultsModel*>(index.model());
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(kMargin);
        document->setDefaultFont(option.font);
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        document->setDefaultTextOption(noWrap);
        document->setHtml(model->html(index.row(), selected));
        document->documentLayout()->documentSize();  // lays it out
        return document;
    }

    template <class Visit>
    static void forEachLine(const QTextDocument& document, Visit visit) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) visit(layout->lineAt(i), layout->position());
        }
    }

    static constexpr int kMargin = 3;
};

QPointer<FindWindow>& instance() {
    static QPointer<FindWindow> window;
    return window;
}

}  // namespace

FindWindow::FindWindow(QWidget* mainWindow) : QWidget(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmFind"));
    toolkit::describeControl(this, QStringLiteral("Find"),
                             QStringLiteral("Finds games and Game Genie codes of both consoles"));
    if (!mainWindow) setAttribute(Qt::WA_DeleteOnClose);

    toolkit::WindowLayout layout;
    layout.caption = QStringLiteral("Find - Quorvantis");
    layout.clientWidth = 8400;  // 560 pixels
    layout.clientHeight = 6600;  // 440 pixels
    layout.frame = toolkit::Frame::Sizable;
    layout.minimizeButton = true;
    toolkit::setUpWindow(*this, layout);

    auto* queryLabel = new QLabel(QStringLiteral("Find:"), this);
    queryLabel->setObjectName(QStringLiteral("lblQuery"));
    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("txtQuery"));
    query_->setPlaceholderText(QStringLiteral("Game title, code or words of a code's description"));
    query_->setClearButtonEnabled(true);
    for (auto* clear : query_->findChildren<QToolButton*>())
        toolkit::describeControl(clear, QStringLiteral("Clear"), QStringLiteral("Clear the words to find"));
    toolkit::describeControl(
        query_, QStringLiteral("Find games and codes"),
        QStringLiteral("Words to look for in game titles, codes and code descriptions. The results follow as you "
                       "type; Down moves into them."));
    queryLabel->setBuddy(query_);

    auto* consoleLabel = new QLabel(QStringLiteral("Console:"), this);
    consoleLabel->setObjectName(QStringLiteral("lblConsole"));
    console_ = new QComboBox(this);
    console_->setObjectName(QStringLiteral("cboConsole"));
    console_->addItems({QStringLiteral("Both"), QStringLiteral("NES"), QStringLiteral("SNES")});
    toolkit::describeControl(console_, QStringLiteral("Console"),
                             QStringLiteral("Show the results of both consoles, of the NES only or of the SNES only"));
    consoleLabel->setBuddy(console_);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblCount"));
    count_->setAccessibleDescription(QStringLiteral("How many games and codes were found"));
    count_->setTextFormat(Qt::PlainText);

    results_ = new QListView(this);
    results_->setObjectName(QStringLiteral("lstResults"));
    toolkit::describeControl(
        results_, QStringLiteral("Results"),
        QStringLiteral("Games whose title holds every word, then codes, game by game. Enter or a double-click opens "
                       "the game's code sheet; a code opens at its place on the sheet."));
    model_ = new ResultsModel(results_);
    results_->setModel(model_);
    results_->setItemDelegate(new ResultDelegate(results_));
    results_->setUniformItemSizes(true);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* grid = new QGridLayout(this);
    grid->addWidget(queryLabel, 0, 0);
    grid->addWidget(query_, 0, 1);
    grid->addWidget(consoleLabel, 0, 2);
    grid->addWidget(console_, 0, 3);
    grid->addWidget(count_, 1, 0, 1, 4);
    grid->addWidget(results_, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    setTabOrder(query_, console_);
    setTabOrder(console_, results_);

    // Typing runs the search once the keys typed so far are all handled, so
    // the field never waits for it.
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &FindWindow::searchNow);
    connect(query_, &QLineEdit::textChanged, this, &FindWindow::scheduleSearch);
    connect(console_, &QComboBox::currentIndexChanged, this, &FindWindow::searchNow);
    query_->installEventFilter(this);
    results_->installEventFilter(this);
    connect(results_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) openResult(index.row());
    });

    auto* again = new QAction(this);
    again->setShortcut(QKeySequence::Find);
    connect(again, &QAction::triggered, this, &FindWindow::present);
    addAction(again);

    // A result's context menu (also from the Menu key and Shift+F10), and F5
    // for Play... on the current result.
    open_ = new QAction(QStringLiteral("Open Sheet"), this);
    open_->setObjectName(QStringLiteral("mnuResultsOpen"));
    connect(open_, &QAction::triggered, this, [this] { openResult(menuRow_); });
    play_ = new QAction(QStringLiteral("Play..."), this);
    play_->setObjectName(QStringLiteral("mnuResultsPlay"));
    play_->setShortcut(QKeySequence(Qt::Key_F5));
    play_->setShortcutContext(Qt::WindowShortcut);
    connect(play_, &QAction::triggered, this, [this] {
        if (menuRow_ >= 0) {
            playResult(menuRow_);
            return;
        }
        searchIfPending();
        const QModelIndex current = results_->currentIndex();
        playResult(current.isValid() ? current.row() : (model_->rowCount({}) > 0 ? 0 : -1));
    });
    addAction(play_);
    results_->viewport()->installEventFilter(this);
    toolkit::enableKeyboardContextMenu(results_);
}

FindWindow::~FindWindow() = default;

const sheets::SearchResults& FindWindow::results() const { return model_->results(); }

void FindWindow::present() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    query_->setFocus(Qt::ShortcutFocusReason);
    query_->selectAll();
}

void FindWindow::scheduleSearch() { pending_->start(); }

void FindWindow::searchNow() {
    pending_->stop();
    const QString text = query_->text();
    sheets::Query query = sheets::parseQuery(text.toStdString());
    std::optional<Platform> console;
    if (console_->currentIndex() == 1) console = Platform::NES;
    if (console_->currentIndex() == 2) console = Platform::SNES;

    sheets::SearchResults found;
    if (!query.empty()) found = sheets::SearchIndex::compiled().search(query, console);
    const bool none = found.results.empty();
    model_->set(std::move(query), std::move(found));

    const sheets::SearchResults& shown = model_->results();
    if (model_->query().empty()) {
        count_->clear();
    } else if (none) {
        const QString where = console ? QStringLiteral(" %1").arg(fromUtf8(platformName(*console))) : QString();
        count_->setText(QStringLiteral("No%1 game or code matches \u201C%2\u201D.").arg(where, text.simplified()));
    } else {
        count_->setText(countText(shown));
    }
    count_->setAccessibleName(count_->text());
}

void FindWindow::openResult(int row) {
    if (row < 0 || row >= int(model_->results().results.size())) return;
    const sheets::SearchResult& result = model_->results().results[std::size_t(row)];
    const CatalogueEntry& entry = *result.sheet->entry;
    const WindowMode mode = entry.mode;  // as its list row opens it
    const std::string key(entry.key);
    const int paragraph = result.kind == sheets::ResultKind::Code ? result.entry->paragraph : -1;
    QPointer<FindWindow> self(this);
    ui::openSheet(key, mode, mainWindow_.data(), paragraph);
    // A modal sheet has closed again: back to the results.
    if (mode == WindowMode::Modal && self && isVisible()) {
        raise();
        activateWindow();
    }
}

void FindWindow::playResult(int row) {
    if (row < 0 || row >= int(model_->results().results.size())) {
        QApplication::beep();
        return;
    }
    const sheets::SearchResult& result = model_->results().results[std::size_t(row)];
    ui::PlayDialogRequest request;
    request.key = result.sheet->entry->key;
    if (result.kind == sheets::ResultKind::Code) request.paragraph = result.entry->paragraph;
    QPointer<FindWindow> self(this);
    ui::openPlayDialog(this, request);
    // Back to the results.
    if (self && isVisible()) {
        raise();
        activateWindow();
    }
}

void FindWindow::showResultMenu(const QPoint& at, int row) {
    if (row < 0) return;
    results_->setCurrentIndex(model_->index(row));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuResults"));
    menu.setAccessibleName(QStringLiteral("Result commands"));
    menu.addAction(open_);
    menu.addAction(play_);
    menuRow_ = row;
    menu.exec(at);
    menuRow_ = -1;
}

void FindWindow::searchIfPending() {
    if (pending_->isActive()) searchNow();
}

void FindWindow::openCurrent() {
    searchIfPending();
    if (model_->rowCount({}) == 0) return;
    const QModelIndex current = results_->currentIndex();
    openResult(current.isValid() ? current.row() : 0);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == results_ || watched == results_->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse) {
            const QPoint point = watched == results_ ? results_->viewport()->mapFrom(results_, request->pos())
                                                     : request->pos();
            const QModelIndex index = results_->indexAt(point);
            showResultMenu(results_->viewport()->mapToGlobal(point), index.isValid() ? index.row() : -1);
        } else {
            // From the keyboard: at the current result.
            const QModelIndex current = results_->currentIndex();
            if (current.isValid()) {
                const QRect rect = results_->visualRect(current);
                showResultMenu(results_->viewport()->mapToGlobal(rect.bottomLeft() + QPoint(8, 1)), current.row());
            }
        }
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == query_) {
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) {
            searchIfPending();
            if (model_->rowCount({}) == 0) return true;
            const QModelIndex current = results_->currentIndex();
            const QModelIndex target = current.isValid() ? current : model_->index(0);
            results_->setFocus(Qt::TabFocusReason);
            results_->setCurrentIndex(target);
            results_->scrollTo(target);
            return true;
        }
        if (enter) {
            openCurrent();
            return true;
        }
    } else if (watched == results_) {
        if (enter) {
            openCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Up && results_->currentIndex().row() == 0) {
            query_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

FindWindow* findWindow() { return instance().data(); }

FindWindow* showFindWindow(QWidget* mainWindow, QWidget* from) {
    QPointer<FindWindow>& window = instance();
    if (!window) {
        window = new FindWindow(mainWindow);
        // First shown beside the main window, where it leaves the sheets
        // (which open over the main window) in view when there is room.
        // Its frame, which is as wide as the main window's, lies inside the
        // screen's available area.
        if (mainWindow && mainWindow->isVisible()) {
            const QRect main = mainWindow->frameGeometry();
            const QRect inner = mainWindow->geometry();
            const QSize frame(main.width() - inner.width(), main.height() - inner.height());
            const QSize outer = window->size() + frame;
            const QRect screen = mainWindow->screen()->availableGeometry();
            const int x = qMax(screen.left(), qMin(main.right() + 8, screen.right() + 1 - outer.width()));
            const int y = qMax(screen.top(), qMin(main.top(), screen.bottom() + 1 - outer.height()));
            window->move(x, y);  // the outer corner
        }
    }
    window->show();
    // Above a modal window, Find takes input while that window is open.
    if (from && window->windowHandle() && from->window()->windowHandle() && from->window() != window)
        window->windowHandle()->setTransientParent(from->window()->windowHandle());
    window->present();
    return window;
}

}  // namespace quorvantis::find
