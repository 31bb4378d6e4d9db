// Printing a sheet for real: through the Print button to the default CUPS
// queue (a cups-pdf printer, set up by scripts/cups-setup.sh), reading back
// the PDF that cups-pdf writes to ~/PDF; what the user sees when there
// is no default printer; and page breaks that keep a paragraph with the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/printing.h"
#include "ui/toolkit/rich_text_view.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::SheetWindow;

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// cups-pdf writes into the PDF folder of the job owner's home directory as the
// user database gives it, whatever $HOME says.
QDir pdfDirectory() {
    const passwd* user = getpwuid(getuid());
    const QString home = user && user->pw_dir ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    return QDir(home + QStringLiteral("/PDF"));
}

// Every PDF in the PDF folder with its modification time.
QMap<QString, QDateTime> pdfFiles() {
    QMap<QString, QDateTime> files;
    for (const QFileInfo& info : pdfDirectory().entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        files.insert(info.fileName(), info.lastModified());
    return files;
}

int pageCount(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Waits up to a minute for a PDF that is new or rewritten since `before`
// and complete (readable), and returns its path.
std::optional<QString> waitForPrintout(const QMap<QString, QDateTime>& before) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        QTest::qWait(250);
        const auto now = pdfFiles();
        for (auto it = now.begin(); it != now.end(); ++it) {
            if (before.value(it.key()) == it.value()) continue;
            const QString path = pdfDirectory().filePath(it.key());
            if (pageCount(path) > 0) return path;  // cups-pdf has finished writing it
        }
    }
    return std::nullopt;
}

// A page of a PDF as grey pixels at 72 dots per inch.
QImage pageImage(const QString& pdf, int page, const QDir& scratch) {
    const QString stem = scratch.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, stem});
    QImage image(stem + QStringLiteral(".pgm"));
    QFile::remove(stem + QStringLiteral(".pgm"));
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Ink of a picture: its dark pixels.
std::vector<QPoint> inkOf(const QImage& image) {
    std::vector<QPoint> ink;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] < 160) ink.emplace_back(x, y);
        }
    }
    return ink;
}

// How many ink pixels of `from`, moved by `shift`, have no ink of `to` within
// a pixel of them.
int strayInk(const std::vector<QPoint>& from, const QImage& to, QPoint shift) {
    int stray = 0;
    for (QPoint p : from) {
        p += shift;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                near = to.rect().contains(q) && to.constScanLine(q.y())[q.x()] < 160;
            }
        }
        stray += !near;
    }
    return stray;
}

// Whether two PDFs show the same pages: same count, and on every page the
// ink of each lies where the other has ink, but for strokes drawn a little
// thinner or thicker and a shift of a pixel or two that the print system
// may add. The pages are compared at 72 dots per inch.
testing::AssertionResult samePages(const QString& printed, const QString& reference, const QDir& scratch) {
    const int pages = pageCount(reference);
    if (pages == 0 || pageCount(printed) != pages)
        return testing::AssertionFailure() << "pages: printed " << pageCount(printed) << ", expected " << pages;
    for (int page = 1; page <= pages; ++page) {
        const QImage a = pageImage(printed, page, scratch);
        const QImage b = pageImage(reference, page, scratch);
        if (a.isNull() || a.size() != b.size())
            return testing::AssertionFailure() << "page " << page << " has another size";
        const std::vector<QPoint> inkA = inkOf(a), inkB = inkOf(b);
        int best = INT_MAX;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint shift(dx, dy);
                best = std::min(best, strayInk(inkA, b, shift) + strayInk(inkB, a, -shift));
            }
        }
        const int ink = int(inkA.size() + inkB.size());
        if (inkB.empty() || best > ink / 20)
            return testing::AssertionFailure()
                   << "page " << page << ": " << best << " of " << ink << " pixels of ink stray";
    }
    return testing::AssertionSuccess();
}

QString pdfText(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

class RealPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString destination = run(QStringLiteral("lpstat"), {QStringLiteral("-d")});
        ASSERT_TRUE(destination.contains(QStringLiteral("system default destination:")))
            << "No default printer: run scripts/cups-setup.sh before the tests. lpstat -d said: "
            << destination.toStdString();
        ASSERT_TRUE(QDir().mkpath(pdfDirectory().path()));
        ASSERT_TRUE(scratch_.isValid());
    }

    // Prints the window's view as the Print button does, but into a PDF
    // file with the default printer's page layout, and returns the file.
    QString reference(SheetWindow& window, const QString& name) {
        const QString path = scratch_.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution).pageLayout());
        EXPECT_EQ(quorvantis::toolkit::printViewOn(printer, *window.view()), std::nullopt);
        return path;
    }

    QTemporaryDir scratch_;
};

// The entry lines ("4.) IAKUUAZA") of a sheet, from its model.
QStringList entryLines(std::string_view rtf) {
    static const QRegularExpression entry(QStringLiteral("^\\d+\\.\\) "));
    QStringList lines;
    for (const auto& p : quorvantis::rtf::parse(rtf).paragraphs) {
        const QString text = QString::fromStdString(p.text());
        if (entry.match(text).hasMatch()) lines << text.simplified();
    }
    return lines;
}

// The real printout comes from the default queue (cups-pdf): its text is read
// back with pdftotext, and its pages are compared, as pictures, with the same
// job printed here into a PDF file, so that the layout is checked as well.
TEST_F(RealPrintingTest, PrintsTheWholeSheetThenOnlyTheSelection) {
    const auto* entry = Catalogue::instance().entryByKey("nes1942");
    ASSERT_NE(entry, nullptr);
    QPointer<SheetWindow> window = new SheetWindow(*entry);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QStringList entries = entryLines(entry->document);
    ASSERT_GE(entries.size(), 11);

    // Right after opening, Space presses Print, which has the focus.
    ASSERT_EQ(QApplication::focusWidget(), window->printButton());
    auto before = pdfFiles();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog and no message";
    const auto whole = waitForPrintout(before);
    ASSERT_TRUE(whole) << "no PDF in " << pdfDirectory().path().toStdString() << " within a minute; lpstat -t:\n"
                       << run(QStringLiteral("lpstat"), {QStringLiteral("-t")}).toStdString();
    const QString wholeReference = reference(*window, QStringLiteral("whole.pdf"));
    EXPECT_TRUE(samePages(*whole, wholeReference, QDir(scratch_.path())));
    const QString wholeText = pdfText(*whole);
    ASSERT_TRUE(wholeText.contains(QStringLiteral("Game Genie Codes:")))
        << "the printout's text cannot be read back; scripts/cups-setup.sh makes the queue keep it. pdftotext: "
        << wholeText.toStdString();
    for (const QString& s :
         {QStringLiteral("1942"), QStringLiteral("Game Info:"),
          QStringLiteral("Year: 1985 | Players: 1 - 2 | Cart Size: 40KB"), QStringLiteral("Game Genie Codes:")})
        EXPECT_TRUE(wholeText.contains(s)) << s.toStdString();
    for (const QString& line : entries) EXPECT_TRUE(wholeText.contains(line)) << line.toStdString();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    // Select the entries 4 and 5 with their descriptions, and click Print.
    auto* view = window->view();
    const QTextBlock first = view->document()->findBlockByNumber(16);
    ASSERT_EQ(first.text(), entries[3]);
    QTextCursor selection(first);
    selection.setPosition(view->document()->findBlockByNumber(20).position(), QTextCursor::KeepAnchor);
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    const QString selected = selection.selectedText();

    before = pdfFiles();
    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    const auto part = waitForPrintout(before);
    ASSERT_TRUE(part) << "no PDF for the selection within a minute";
    const QString partReference = reference(*window, QStringLiteral("part.pdf"));
    EXPECT_TRUE(samePages(*part, partReference, QDir(scratch_.path())));
    EXPECT_FALSE(samePages(*part, wholeReference, QDir(scratch_.path()))) << "the selection printed like the whole";
    const QString partText = pdfText(*part);
    for (const QString& s :
         {entries[3], entries[4], QStringLiteral("After Continue, Player 1 Has 6 Lives In 2-Player Game")})
        EXPECT_TRUE(partText.contains(s)) << s.toStdString() << " in: " << partText.toStdString();
    for (const QString& s : {entries[0], entries[2], entries[5], QStringLiteral("Game Info:")})
        EXPECT_FALSE(partText.contains(s)) << s.toStdString() << " in: " << partText.toStdString();

    // The window stays open with its selection.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(view->textCursor().selectedText(), selected);
    window->close();
}

// A document of groups: a heading kept with the entry after it, the entry,
// and zero to two lines of filler, so that headings fall at every place of
// a page.
std::string keepWithNextDocument(bool keep) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}\\viewkind4\\uc1\\pard\\fs20 ";
    for (int k = 0; k < 150; ++k) {
        rtf += keep ? "\\pard\\keepn Heading " : "\\pard Heading ";
        rtf += std::to_string(k) + "\\par \\pard Entry " + std::to_string(k) + "\\par ";
        for (int filler = 0; filler < k % 3; ++filler) rtf += "filler\\par ";
    }
    return rtf + "}";
}

// The last line of each page of a PDF.
QStringList lastLines(const QString& pdf) {
    QStringList last;
    for (int page = 1; page <= pageCount(pdf); ++page) {
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), pdf, QStringLiteral("-")});
        const QStringList lines = text.trimmed().split('\n');
        last << lines.last().trimmed();
    }
    return last;
}

TEST(PrintingPages, AParagraphKeptWithTheNextNeverEndsAPage) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    int headingsAtTheBottom[2] = {0, 0};
    for (bool keep : {false, true}) {
        quorvantis::toolkit::RichTextView view;
        view.load(keepWithNextDocument(keep));
        const QString pdf = scratch.filePath(keep ? QStringLiteral("keep.pdf") : QStringLiteral("free.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_EQ(quorvantis::toolkit::printViewOn(printer, view), std::nullopt);
        const QStringList last = lastLines(pdf);
        ASSERT_GT(last.size(), 3);
        for (const QString& line : last) headingsAtTheBottom[keep] += line.startsWith(QStringLiteral("Heading"));
        // Nothing is lost on the way.
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_EQ(text.count(QStringLiteral("Heading ")), 150);
        EXPECT_EQ(text.count(QStringLiteral("Entry ")), 150);
    }
    EXPECT_GT(headingsAtTheBottom[false], 0) << "the document does not put a heading at a page's end";
    EXPECT_EQ(headingsAtTheBottom[true], 0);
}

TEST(PrintingFailure, WithoutADefaultPrinterTheWindowSaysSoAndStaysOpen) {
    struct Case {
        const char* what;
        QStringList environment;
    };
    const Case cases[] = {
        {"the default names a missing queue", {"PRINTER=NoSuchQueue", "LPDEST=NoSuchQueue"}},
        {"no print scheduler answers", {"CUPS_SERVER=/nonexistent/cups.sock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& setting : c.environment)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(QUORVANTIS_PRINT_PROBE), {QStringLiteral("nes1942")});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_TRUE(output.contains(QStringLiteral("messages=1\n"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("message=Could not print: no default printer is installed.\n")))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("open=1\n"))) << output.toStdString();
    }
}

}  // namespace
