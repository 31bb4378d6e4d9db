// A code is never split across lines: in the sheet window's view at its
// width and in the PDF that printing makes, every line of a long entry breaks
// between codes, never at a code's hyphen; what the view copies is the
// sheet's text as stored.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPageSize>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/sheet_model.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/printing.h"
#include "ui/toolkit/rich_text_view.h"
#include "window_test.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;

// Every code of an entry, in the order its entry line shows them.
std::vector<QString> codesOf(const sheets::CodeEntry& entry) {
    std::vector<QString> codes;
    for (const std::string& code : entry.codes) codes.push_back(QString::fromStdString(code));
    for (const sheets::CodeSet& set : entry.alternatives)
        for (const std::string& code : set) codes.push_back(QString::fromStdString(code));
    return codes;
}

struct Split {
    std::string key;
    QString code;
};

// The codes of `sheet` that `view` (laid out) shows across two lines, and
// how many entry lines take more than one line.
std::vector<Split> splitCodes(const sheets::Sheet& sheet, const QTextEdit& view, int* wrappedLines = nullptr) {
    std::vector<Split> splits;
    for (const sheets::SheetItem& item : sheet.data.items) {
        const auto* entry = std::get_if<sheets::CodeEntry>(&item);
        if (!entry) continue;
        const QTextBlock block = view.document()->findBlockByNumber(entry->paragraph);
        if (!block.isValid() || !block.layout()) continue;
        const QTextLayout& layout = *block.layout();
        if (wrappedLines && layout.lineCount() > 1) ++*wrappedLines;
        const QString text = toolkit::withPlainHyphens(block.text());
        qsizetype from = 0;
        for (const QString& code : codesOf(*entry)) {
            const qsizetype at = text.indexOf(code, from, Qt::CaseInsensitive);
            EXPECT_GE(at, 0) << sheet.entry->key << " " << code.toStdString();
            if (at < 0) continue;
            from = at + code.size();
            if (layout.lineForTextPosition(int(at)).lineNumber() !=
                layout.lineForTextPosition(int(at + code.size() - 1)).lineNumber())
                splits.push_back({std::string(sheet.entry->key), code});
        }
    }
    return splits;
}

std::string describe(const std::vector<Split>& splits) {
    std::string text;
    for (std::size_t i = 0; i < splits.size() && i < 10; ++i)
        text += splits[i].key + " " + splits[i].code.toStdString() + "; ";
    return text;
}

SheetWindow* shownSheet(const sheets::Sheet& sheet) {
    auto* window = new SheetWindow(*sheet.entry);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->view()->document()->documentLayout()->documentSize();  // lays the whole sheet out
    return window;
}

TEST(SheetCodeLines, NoSheetSplitsACodeAcrossLinesInTheView) {
    const std::span<const sheets::Sheet> sheets = sheets::compiledSheets();
    ASSERT_EQ(sheets.size(), 780u);
    std::vector<Split> splits;
    int wrapped = 0;
    for (const sheets::Sheet& sheet : sheets) {
        SheetWindow* window = shownSheet(sheet);
        const std::vector<Split> found = splitCodes(sheet, *window->view(), &wrapped);
        splits.insert(splits.end(), found.begin(), found.end());
        window->close();
        test::flushDeletes();
    }
    EXPECT_TRUE(splits.empty()) << splits.size() << " codes split: " << describe(splits);
    EXPECT_GT(wrapped, 0) << "some entry lines are long enough to wrap";

    // The same views with plain hyphens split codes: the check sees the fault.
    int plainSplits = 0;
    for (const sheets::Sheet& sheet : sheets) {
        if (sheet.entry->platform != Platform::SNES) continue;
        SheetWindow* window = shownSheet(sheet);
        window->view()->load(sheet.entry->document);
        window->view()->document()->documentLayout()->documentSize();
        plainSplits += int(splitCodes(sheet, *window->view()).size());
        window->close();
        test::flushDeletes();
    }
    EXPECT_GT(plainSplits, 0);
}

TEST(SheetCodeLines, CopyGivesTheSheetsOwnHyphens) {
    // Entry lines with SNES codes and "-OR-" between alternatives.
    for (const char* key : {"snsFinalFantasy3", "nesSimpsonsBartVSSpaceMutants"}) {
        const sheets::Sheet* sheet = sheets::compiledSheet(key);
        ASSERT_NE(sheet, nullptr);
        SheetWindow* window = shownSheet(*sheet);
        QTextEdit* view = window->view();
        int checked = 0;
        for (const sheets::SheetItem& item : sheet->data.items) {
            const auto* entry = std::get_if<sheets::CodeEntry>(&item);
            if (!entry) continue;
            const QTextBlock block = view->document()->findBlockByNumber(entry->paragraph);
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            view->setTextCursor(cursor);
            QApplication::clipboard()->clear();
            view->copy();
            const QString copied = QApplication::clipboard()->text();
            EXPECT_FALSE(copied.contains(QChar(toolkit::kNonBreakingHyphen))) << key;
            EXPECT_EQ(copied, toolkit::withPlainHyphens(block.text())) << key;
            for (const QString& code : codesOf(*entry)) EXPECT_TRUE(copied.contains(code)) << code.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 5) << key;
        window->close();
        test::flushDeletes();
    }
}

// The text pdftotext reads from the PDF of a sheet, non-breaking hyphens as
// plain ones.
QString pdfText(const QTextEdit& view, const QString& title, const QString& dir) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const Status written = toolkit::writeViewAsPdf(view, pdf, title, QPageSize(QPageSize::A4));
    EXPECT_TRUE(written) << (written ? "" : written.error().message);
    const QString path = dir + QStringLiteral("/sheet.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf.data());
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                  QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return toolkit::withPlainHyphens(QString::fromUtf8(pdftotext.readAllStandardOutput()));
}

// Each code of the sheet's entries, as often as the entry lines show it.
std::map<QString, int> codeCounts(const sheets::Sheet& sheet) {
    std::map<QString, int> counts;
    for (const sheets::SheetItem& item : sheet.data.items)
        if (const auto* entry = std::get_if<sheets::CodeEntry>(&item))
            for (const QString& code : codesOf(*entry)) ++counts[code.toUpper()];
    return counts;
}

TEST(SheetCodeLines, NoPrintedSheetSplitsACode) {
    // The printed line is narrower than the view's (A4 less 20 mm margins,
    // about 640 pixels against 720): every sheet whose longest entry line
    // takes more than half of that width in the view is printed and read
    // back; shorter entry lines cannot wrap on paper.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int printed = 0;
    int plainSplits = 0;
    std::vector<std::string> split;
    for (const sheets::Sheet& sheet : sheets::compiledSheets()) {
        SheetWindow* window = shownSheet(sheet);
        qreal longest = 0;
        for (const sheets::SheetItem& item : sheet.data.items)
            if (const auto* entry = std::get_if<sheets::CodeEntry>(&item))
                if (const QTextBlock block = window->view()->document()->findBlockByNumber(entry->paragraph);
                    block.isValid() && block.layout())
                {
                    qreal width = 0;
                    for (int i = 0; i < block.layout()->lineCount(); ++i)
                        width += block.layout()->lineAt(i).naturalTextWidth();
                    longest = qMax(longest, width);
                }
        if (longest > 320) {
            ++printed;
            auto splitOnPaper = [&] {
                int codes = 0;
                const QString text = pdfText(*window->view(), window->windowTitle(), dir.path()).toUpper();
                for (const auto& [code, count] : codeCounts(sheet))
                    if (text.count(code) < count) {
                        split.push_back(std::string(sheet.entry->key) + " " + code.toStdString());
                        ++codes;
                    }
                return codes;
            };
            splitOnPaper();
            // Printed with plain hyphens, some sheet splits a code: the
            // check sees the fault.
            if (plainSplits == 0 && sheet.entry->platform == Platform::SNES) {
                window->view()->load(sheet.entry->document);
                const std::size_t before = split.size();
                plainSplits = splitOnPaper();
                split.resize(before);
            }
        }
        window->close();
        test::flushDeletes();
    }
    EXPECT_GT(printed, 5);
    EXPECT_GT(plainSplits, 0);
    EXPECT_TRUE(split.empty()) << split.size() << " codes split on paper, first: " << (split.empty() ? "" : split[0]);
}

}  // namespace
