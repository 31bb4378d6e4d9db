// Printing a sheet for real: through the Print button to the default CUPS
// queue (a cups-pdf printer, set up by scripts/cups-setup.sh), reading back
// the PDF that cups-pdf writes to the queue's own folder; what the user sees when there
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
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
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
using quorvantis::ui::SheetWindow;

// The PDF queue of scripts/cups-setup.sh, which ctest names in PRINTER.
const QString kQueue = QStringLiteral("QuorvantisPDF");

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// cups-pdf writes the test queue's printouts into a folder of the queue's
// own, one for each job owner (scripts/cups-setup.sh), never into a home
// folder; the tests remove it when they are done.
QDir pdfDirectory() {
    const passwd* user = getpwuid(getuid());
    const QString name = user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : qEnvironmentVariable("USER");
    return QDir(QStringLiteral("/var/spool/cups-pdf/QuorvantisPDF/") + name);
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
        // The tests print on the queue that scripts/cups-setup.sh sets up,
        // chosen for this process only; the system's default printer is
        // never touched.
        ASSERT_EQ(qEnvironmentVariable("PRINTER"), kQueue) << "run the printing tests through ctest";
        qunsetenv("LPDEST");  // libcups would prefer it to PRINTER
        const QString queue = run(QStringLiteral("lpstat"), {QStringLiteral("-p"), kQueue});
        ASSERT_TRUE(queue.contains(QStringLiteral("enabled")))
            << "No queue " << kQueue.toStdString()
            << ": run scripts/cups-setup.sh first. lpstat said: " << queue.toStdString();
        ASSERT_TRUE(scratch_.isValid());
    }

    // The printouts go with the test: nothing it printed is left behind.
    void TearDown() override {
        QDir printouts = pdfDirectory();
        if (printouts.exists()) {
            EXPECT_TRUE(printouts.removeRecursively()) << printouts.path().toStdString();
        }
    }

    // Prints the window's view as the Print button does, but into a PDF
    // file with the default printer's page layout, and returns the file.
    QString reference(SheetWindow& window, const QString& name) {
        const QString path = scratch_.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(QPrinter(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution).pageLayout());
        EXPECT_TRUE(quorvantis::toolkit::printViewOn(printer, *window.view()).ok());
        return path;
    }

    QTemporaryDir scratch_;
};

// Whether this process has loaded libcups.
bool libcupsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcups.so");
}

// The print system's library (and what it brings: gnutls, Kerberos, Avahi)
// is loaded when a job first needs it, not with a window.
TEST_F(RealPrintingTest, LibcupsIsLoadedOnlyWhenAJobFirstNeedsIt) {
    QPointer<SheetWindow> window = new SheetWindow(*Catalogue::instance().entryByKey("nes1942"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(libcupsLoaded());
    const auto before = pdfFiles();
    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    QPointer<quorvantis::toolkit::PrintJob> job = window->findChild<quorvantis::toolkit::PrintJob*>();
    ASSERT_FALSE(job.isNull());
    QSignalSpy ended(job.data(), &quorvantis::toolkit::PrintJob::finished);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(ended.at(0).at(0).toString(), QString());
    EXPECT_TRUE(libcupsLoaded());
    EXPECT_TRUE(waitForPrintout(before));
    window->close();
}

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
    QPointer<quorvantis::toolkit::PrintJob> job = window->findChild<quorvantis::toolkit::PrintJob*>();
    ASSERT_FALSE(job.isNull()) << "the job runs on after the key press has returned";
    QSignalSpy ended(job.data(), &quorvantis::toolkit::PrintJob::finished);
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
    // The print system reports the job done, and success says nothing.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000)) << "the job's end was never learnt";
    EXPECT_EQ(ended.at(0).at(0).toString(), QString());
    EXPECT_EQ(window->findChild<QMessageBox*>(), nullptr);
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
        ASSERT_TRUE(quorvantis::toolkit::printViewOn(printer, view).ok());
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

// The test's environment changed by `settings` ("NAME=value", or "NAME" to
// remove it).
QProcessEnvironment environmentWith(const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : settings) {
        if (setting.contains('='))
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        else
            environment.remove(setting);
    }
    return environment;
}

// Starts the probe (sheet_print_probe) with `arguments` in the test's
// environment changed by `settings`.
void startProbe(QProcess& process, const QStringList& settings, const QStringList& arguments = {}) {
    QProcessEnvironment environment = environmentWith(settings);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVANTIS_PRINT_PROBE), arguments);
}

// Waits for the probe and returns its "key=value" lines; "exit" holds its
// exit code.
QMap<QString, QString> probeResult(QProcess& process) {
    QMap<QString, QString> result;
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        result[QStringLiteral("exit")] = QStringLiteral("hung");
        return result;
    }
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n'))
        if (line.contains('=')) result[line.section('=', 0, 0)] = line.section('=', 1);
    result[QStringLiteral("exit")] =
        process.exitStatus() == QProcess::NormalExit ? QString::number(process.exitCode()) : QStringLiteral("crashed");
    return result;
}

QMap<QString, QString> probe(const QStringList& settings, const QStringList& arguments = {}) {
    QProcess process;
    startProbe(process, settings, arguments);
    return probeResult(process);
}

// Holds the test queue's jobs while it lives, as an administrator's
// cupsdisable does: they wait in the queue without printing.
class StoppedQueue {
public:
    StoppedQueue() { run(QStringLiteral("cupsdisable"), {kQueue}); }
    ~StoppedQueue() { run(QStringLiteral("cupsenable"), {kQueue}); }
    StoppedQueue(const StoppedQueue&) = delete;
    StoppedQueue& operator=(const StoppedQueue&) = delete;
};

// Stops the test queue from accepting jobs while it lives, as an
// administrator's cupsreject does.
class RefusingQueue {
public:
    RefusingQueue() { run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("test"), kQueue}); }
    ~RefusingQueue() { run(QStringLiteral("cupsaccept"), {kQueue}); }
    RefusingQueue(const RefusingQueue&) = delete;
    RefusingQueue& operator=(const RefusingQueue&) = delete;
};

// A print server that accepts connections and never answers.
class SilentServer {
public:
    SilentServer() { listening_ = server_.listen(QHostAddress::LocalHost); }
    bool listening() const { return listening_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;  // the system completes the connections; nobody reads them
    bool listening_ = false;
};

// Each failure the print system can report gets a message over the window
// that names it; the Print click returns at once and the window stays open.
TEST(PrintingFailure, EachFailureIsNamedInAMessageAndTheWindowStaysOpen) {
    SilentServer silent;
    ASSERT_TRUE(silent.listening());
    // libcups reads LPDEST before PRINTER; the cases set what they need.
    struct Case {
        const char* what;
        QStringList settings;
        QString message;
        bool refusing = false;
    };
    const QString prefix = QStringLiteral("Could not print: ");
    const Case cases[] = {
        {"the default names a missing queue",
         {"LPDEST", "PRINTER=NoSuchQueue"},
         prefix + R"(the printer "NoSuchQueue" does not exist.)"},
        {"the queue refuses jobs",
         {"LPDEST"},
         prefix + R"(the printer "QuorvantisPDF" refused the job: it is not accepting jobs.)",
         true},
        {"no print server at the address",
         {"LPDEST", "CUPS_SERVER=/nonexistent/cups.sock"},
         prefix + "the print server /nonexistent/cups.sock cannot be reached."},
        {"the print server never answers",
         {"LPDEST", "CUPS_SERVER=" + silent.address()},
         prefix + "the print server " + silent.address() + " did not answer within 10 seconds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<RefusingQueue> refusing;
        if (c.refusing) refusing.emplace();
        auto result = probe(c.settings);
        EXPECT_EQ(result["exit"], "0");
        EXPECT_EQ(result["pending"], "1") << "the click waited for the print system";
        EXPECT_EQ(result["messages"], "1");
        EXPECT_EQ(result["message"], c.message);
        EXPECT_EQ(result["open"], "1");
    }
    EXPECT_TRUE(run(QStringLiteral("lpstat"), {QStringLiteral("-p"), kQueue}).contains(QStringLiteral("enabled")));
}

// "No default printer is installed" is said only when there is none: no
// queue named in the environment or lpoptions, and none on the server.
TEST(PrintingFailure, WithoutADefaultPrinterTheWindowSaysSo) {
    QProcess lpstat;
    lpstat.setProcessEnvironment(environmentWith({"PRINTER", "LPDEST"}));
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    ASSERT_TRUE(lpstat.waitForFinished(60000));
    if (lpstat.readAllStandardOutput().contains("system default destination:"))
        GTEST_SKIP() << "this machine has a default printer";
    QTemporaryDir home;  // without ~/.cups/lpoptions
    ASSERT_TRUE(home.isValid());
    auto result = probe({"LPDEST", "PRINTER", "HOME=" + home.path()});
    EXPECT_EQ(result["exit"], "0");
    EXPECT_EQ(result["messages"], "1");
    EXPECT_EQ(result["message"], "Could not print: no default printer is installed.");
    EXPECT_EQ(result["open"], "1");
}

// The window repaints, and Close works at once, while the job waits for a
// server that never answers; the program then ends normally although the
// job's worker still waits.
TEST(PrintingFailure, CloseWorksAtOnceWhileTheServerIsSilent) {
    SilentServer silent;
    ASSERT_TRUE(silent.listening());
    auto result = probe({"LPDEST", "CUPS_SERVER=" + silent.address()}, {QStringLiteral("--close")});
    EXPECT_EQ(result["exit"], "0");
    EXPECT_EQ(result["pending"], "1");
    EXPECT_EQ(result["repainted"], "1");
    EXPECT_EQ(result["closed"], "1");
}

// The window follows the job in the queue: a job cancelled there, while
// the queue holds it, is reported by its number.
TEST(PrintingFailure, AJobCancelledInTheQueueIsReported) {
    QProcess process;
    {
        StoppedQueue stopped;
        startProbe(process, {"LPDEST"});
        QElapsedTimer clock;
        clock.start();
        QString queued;
        while (queued.isEmpty() && clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
            QThread::msleep(100);
            queued = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), kQueue}).trimmed();
        }
        ASSERT_FALSE(queued.isEmpty()) << "the job never reached the queue";
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue});
    }
    auto result = probeResult(process);
    EXPECT_EQ(result["exit"], "0");
    EXPECT_EQ(result["messages"], "1");
    static const QRegularExpression cancelled(QStringLiteral(
        R"(^Could not print: job \d+ on the printer "QuorvantisPDF" was cancelled in the print queue\.$)"));
    EXPECT_TRUE(cancelled.match(result["message"]).hasMatch()) << result["message"].toStdString();
    EXPECT_EQ(result["open"], "1");
    EXPECT_TRUE(run(QStringLiteral("lpstat"), {QStringLiteral("-p"), kQueue}).contains(QStringLiteral("enabled")));
}

}  // namespace
