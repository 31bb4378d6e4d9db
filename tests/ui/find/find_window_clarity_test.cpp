// The Find window says what it lists and shows it whole: counts of the games
// found by title and of the codes with their games, rows cut off with an
// ellipsis and their whole text in a tooltip, a code opened with its whole
// entry in the middle of a long sheet, and the window inside the screen.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "catalogue/catalogue.h"
#include "sheets/search.h"
#include "ui/find/find_window.h"
#include "ui/main/main_window.h"
#include "ui/program.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/rich_text_view.h"
#include "window_fixture.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;

class FindClarityTest : public test::MainWindowFixture {
protected:
    void showAt(QPoint corner) { showMain(ui::startProgram(), corner); }

    FindWindow* findFor(const QString& words) {
        FindWindow* find = ui::showFindWindow(main_, main_);
        find->queryField()->setText(words);
        find->searchNow();
        return find;
    }

    // The tooltip of the results list's row `row`; empty for none.
    static QString toolTipOf(FindWindow* find, int row) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel")) delete widget;
        QListView* list = find->resultsList();
        const QPoint point = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(FindClarityTest, TheCountsSayWhatIsListed) {
    showAt({60, 40});
    struct Case {
        const char* words;
        const char* count;
    };
    for (const Case& c : {Case{"mega man", "7 games; 178 codes in 12 games"},  // 5 games only by their codes
                          Case{"1942", "1 game; 11 codes in 1 game"}}) {
        FindWindow* find = findFor(QString::fromLatin1(c.words));
        EXPECT_EQ(find->countLabel()->text(), QString::fromLatin1(c.count)) << c.words;
        EXPECT_EQ(find->countLabel()->accessibleName(), QString::fromLatin1(c.count));
    }
}

TEST_F(FindClarityTest, ARowCutOffShowsItsWholeTextAsATooltip) {
    showAt({60, 40});
    FindWindow* find = findFor(QStringLiteral("mega man"));
    QListView* list = find->resultsList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    const sheets::SearchResults& results = find->results();
    // At the window's first width, short rows are whole and have no
    // tooltip; a long code row is cut and shows its whole text, one line a
    // line.
    EXPECT_EQ(toolTipOf(find, 0), QString()) << "a title row";
    int cut = -1;
    for (int row = 0; row < int(results.results.size()) && cut < 0; ++row) {
        list->scrollTo(list->model()->index(row, 0));
        if (!toolTipOf(find, row).isEmpty()) cut = row;
    }
    ASSERT_GE(cut, 0) << "a row too long for the window";
    const QString tip = toolTipOf(find, cut);
    const sheets::SearchResult& result = results.results[std::size_t(cut)];
    ASSERT_EQ(result.kind, sheets::ResultKind::Code);
    EXPECT_TRUE(tip.startsWith(QString::fromStdString(result.sheet->data.title))) << tip.toStdString();
    EXPECT_EQ(tip.count(QLatin1Char('\n')), 1) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QString::fromStdString(result.entry->description))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromStdString(result.entry->codes.front()))) << tip.toStdString();

    // The cut line ends in an ellipsis just inside the row's right edge,
    // where a whole row shows nothing.
    auto inkAtTheRightEnd = [&](int row) {
        list->scrollTo(list->model()->index(row, 0));
        const QImage shown = list->viewport()->grab().toImage();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        EXPECT_LE(rect.right(), shown.width() - 1) << "the row lies inside the list";
        const QColor background = shown.pixelColor(rect.right() - 1, rect.bottom() - 1);
        int inked = 0;
        for (int x = rect.right() - 14; x < rect.right() - 2; ++x)
            for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) inked += shown.pixelColor(x, y) != background;
        return inked;
    };
    list->clearSelection();
    list->setCurrentIndex({});
    EXPECT_GT(inkAtTheRightEnd(cut), 0);
    EXPECT_EQ(inkAtTheRightEnd(0), 0);
    // Wider, the row is whole again.
    find->resize(2400, find->height());
    QApplication::processEvents();
    list->scrollTo(list->model()->index(cut, 0));
    EXPECT_EQ(toolTipOf(find, cut), QString());
}

TEST_F(FindClarityTest, ACodeOpensWithItsWholeEntryInTheMiddleOfALongSheet) {
    showAt({60, 40});
    FindWindow* find = findFor(QStringLiteral("final fantasy 3"));
    const sheets::SearchResults& results = find->results();
    // An entry near the middle of the sheet.
    std::vector<int> rows;
    for (std::size_t i = 0; i < results.results.size(); ++i)
        if (results.results[i].kind == sheets::ResultKind::Code &&
            results.results[i].sheet->entry->key == std::string_view("snsFinalFantasy3"))
            rows.push_back(int(i));
    ASSERT_GT(rows.size(), 20u);
    const int row = rows[rows.size() / 2];
    const int paragraph = results.results[std::size_t(row)].entry->paragraph;
    bool checked = false;
    EXPECT_TRUE(test::whileModal([&] { find->openResult(row); },
                                 [&](QWidget* window) {
                                     auto* sheet = qobject_cast<SheetWindow*>(window);
                                     ASSERT_NE(sheet, nullptr);
                                     QTextEdit* view = sheet->view();
                                     QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
                                     const int top = view->verticalScrollBar()->value();
                                     const QRectF line = layout->blockBoundingRect(
                                         view->document()->findBlockByNumber(paragraph));
                                     const QRectF description = layout->blockBoundingRect(
                                         view->document()->findBlockByNumber(paragraph + 1));
                                     const int height = view->viewport()->height();
                                     EXPECT_GE(line.top() - top, 0);
                                     EXPECT_LE(description.bottom() - top, height) << "the description in view";
                                     const qreal middle = (line.top() + description.bottom()) / 2 - top;
                                     EXPECT_NEAR(middle, height / 2.0, line.height()) << "in the middle";
                                     checked = true;
                                 }));
    EXPECT_TRUE(checked);
}

TEST_F(FindClarityTest, TheWindowOpensInsideTheScreensAvailableArea) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window at the right edge and low: no room beside it or below.
    showAt({screen.right() - 740, screen.bottom() - 300});
    FindWindow* find = ui::showFindWindow(main_, main_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    EXPECT_TRUE(screen.contains(find->frameGeometry()))
        << find->frameGeometry().x() << "," << find->frameGeometry().y() << " " << find->frameGeometry().width()
        << "x" << find->frameGeometry().height() << " in " << screen.width() << "x" << screen.height();
}

}  // namespace
