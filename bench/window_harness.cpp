// Times whole windows in fresh processes, and measures memory.
//
//   window_harness startup [RUNS]   start-up of frmMain against a bare Qt window,
//                                   one with a single label (the floor of any
//                                   window that shows text) and a plain
//                                   reference window with frmMain's visible
//                                   content, each in a fresh process, RUNS
//                                   times each
//   window_harness memory           peak resident size after start-up, and growth
//                                   while all sheets open and close three times
//   window_harness your-games-first-row [RUNS]
//                                   Your Games on a folder of 2,000 small iNES
//                                   images and a few zips (written once under
//                                   the temporary folder): the time from the
//                                   call that starts the scan to the first row
//                                   in the table's model, median of RUNS
//
// The children ("child bare|text|plain|main T0") report the milliseconds from T0, the
// monotonic clock when the parent spawned them, to their window being shown.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_images.h"
#include "catalogue/catalogue.h"
#include "rom_images.h"
#include "ui/games/your_games_window.h"
#include "ui/main/main_window.h"
#include "ui/sheet/sheet_window.h"
#include "ui/program.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/window.h"

extern char** environ;

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// frmMain's visible content built the plain way, as a Qt programmer would
// write it by hand: the menu bar with the same menus and items, the same
// labels, the 54 letter buttons with their captions and fonts, one list with
// its rows, the logo and the icon. None of our layers: no hidden lists, no
// accessible names, no window base, no focus order. Keep its menus in step
// with frmMain's.
QWidget* plainReferenceWindow() {
    QApplication::setWindowIcon(toolkit::programIcon());
    toolkit::installFonts();
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quorvantis"));
    window->setWindowIcon(toolkit::programIcon());
    auto* bar = new QMenuBar(window);
    bar->setFixedHeight(19);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Find..."))->setShortcut(QKeySequence::Find);
    file->addAction(QStringLiteral("Open ROM..."))->setShortcut(QKeySequence::Open);
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* stuff = bar->addMenu(QStringLiteral("Stuff"));
    stuff->addAction(QStringLiteral("NES Specs"));
    stuff->addAction(QStringLiteral("SNES Specs"));
    stuff->addSeparator();
    stuff->addAction(QStringLiteral("About"));
    auto* client = new QWidget;
    client->setFixedSize(721, 512);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto opaque = [](QWidget* w, const QColor& colour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    };
    auto* band = new QLabel(QStringLiteral("Quorvantis"), client);
    band->setGeometry(0, 0, 721, 20);
    band->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    band->setFont(toolkit::makeFont(QStringLiteral("MS Sans Serif"), 12, true));
    opaque(band, QColor(128, 128, 128));
    struct Heading {
        int top;
        const char* text;
    };
    for (const Heading& h : {Heading{24, "Nintendo Entertainment System"}, Heading{128, "Super Nintendo Entertainment System"}}) {
        auto* heading = new QLabel(QString::fromLatin1(h.text), client);
        heading->setGeometry(0, h.top, 217, 17);
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    const QFont verdana = toolkit::makeFont(QStringLiteral("Verdana"), 8.25);
    for (int gridTop : {40, 144}) {
        for (int n = 0; n < LetterGroup::kCount; ++n) {
            auto* button = new QPushButton(QString::fromUtf8(LetterGroup(n).caption()), client);
            button->setGeometry(24 * (n % 9), gridTop + 24 * (n / 9), 25, 25);
            button->setFont(verdana);
        }
    }
    auto* list = new QListWidget(client);
    list->setGeometry(219, 24, 504, 485);
    list->setFont(verdana);
    for (const IndexRow& row : Catalogue::instance().rowsOf(Platform::SNES, LetterGroup(0)))
        list->addItem(QString::fromUtf8(row.listText));
    auto* panel = new QLabel(client);
    panel->setGeometry(list->geometry());
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    opaque(panel, Qt::black);
    auto* logo = new QLabel(client);
    logo->setGeometry(320, 120, 321, 264);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setPixmap(toolkit::logoPicture());
    opaque(logo, Qt::black);
    window->show();
    return window;
}

void waitShown(QWidget* w) {
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

int child(const std::string& mode, long long t0, int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget* window;
    if (mode == "bare" || mode == "text") {
        window = new QWidget;
        window->setFixedSize(721, 531);
        // "text": the same window with one line of text, for reference: it
        // pays the font system's start-up, which the bare window never does.
        if (mode == "text") new QLabel(QStringLiteral("Quorvantis"), window);
        window->show();
    } else if (mode == "plain") {
        window = plainReferenceWindow();
    } else {
        window = ui::startProgram();
    }
    waitShown(window);
    const double ms = static_cast<double>(nowNs() - t0) / 1e6;
    std::printf("%.3f %ld\n", ms, statusKiB("VmHWM:"));
    return 0;
}

// Runs "self child MODE T0" and returns what it printed.
std::string runChild(const char* self, const char* mode) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string t0 = std::to_string(nowNs());
    char* args[] = {const_cast<char*>(self), const_cast<char*>("child"), const_cast<char*>(mode),
                    const_cast<char*>(t0.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    if (rc == 0) waitpid(pid, nullptr, 0);
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int startup(const char* self, int runs) {
    std::vector<double> bare, text, plain, main;
    std::vector<double> peak;
    runChild(self, "bare");  // warm the caches once
    runChild(self, "plain");
    runChild(self, "main");
    for (int i = 0; i < runs; ++i) {
        double ms = 0;
        long kib = 0;
        if (std::sscanf(runChild(self, "bare").c_str(), "%lf %ld", &ms, &kib) == 2) bare.push_back(ms);
        if (std::sscanf(runChild(self, "text").c_str(), "%lf %ld", &ms, &kib) == 2) text.push_back(ms);
        if (std::sscanf(runChild(self, "plain").c_str(), "%lf %ld", &ms, &kib) == 2) plain.push_back(ms);
        if (std::sscanf(runChild(self, "main").c_str(), "%lf %ld", &ms, &kib) == 2) {
            main.push_back(ms);
            peak.push_back(static_cast<double>(kib));
        }
    }
    if (bare.empty() || text.empty() || plain.empty() || main.empty()) {
        std::fprintf(stderr, "window_harness: the child processes reported nothing\n");
        return 1;
    }
    std::printf("startup: bare Qt window shown, median of %zu    %8.1f ms\n", bare.size(), median(bare));
    std::printf("startup: the same with one label of text, median %7.1f ms (%.2f x)\n", median(text),
                median(text) / median(bare));
    std::printf("startup: plain reference window, median %.1f ms\n", median(plain));
    std::printf("startup: frmMain shown with its lists, median   %8.1f ms\n", median(main));
    std::printf("startup: ratio frmMain / bare window             %8.2f x\n", median(main) / median(bare));
    std::printf("startup: ratio frmMain / one-label window        %8.2f x\n", median(main) / median(text));
    std::printf("startup: ratio frmMain / plain reference window  %8.2f x   (target <= 1.05)\n",
                median(main) / median(plain));
    std::printf("memory: peak resident size after start-up        %8.1f MiB (target < 40)\n", median(peak) / 1024);
    return 0;
}

int memory(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::MainWindow* mainWindow = ui::startProgram();
    waitShown(mainWindow);
    std::printf("memory: peak resident size after start-up        %8.1f MiB (target < 40)\n",
                static_cast<double>(statusKiB("VmHWM:")) / 1024);
    long rss[3] = {};
    for (int round = 0; round < 3; ++round) {
        for (const CatalogueEntry& entry : Catalogue::instance().entries()) {
            auto* sheet = new SheetWindow(entry);
            toolkit::showModeless(sheet);
            QCoreApplication::processEvents();
            sheet->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::processEvents();
        rss[round] = statusKiB("VmRSS:");
    }
    std::printf("memory: resident after rounds 1, 2, 3 of 780 sheets  %.1f, %.1f, %.1f MiB\n",
                static_cast<double>(rss[0]) / 1024, static_cast<double>(rss[1]) / 1024,
                static_cast<double>(rss[2]) / 1024);
    std::printf("memory: growth from round 1 to round 3           %8.2f MiB (target < 1)\n",
                static_cast<double>(rss[2] - rss[0]) / 1024);
    return 0;
}

// The folder of games for your-games-first-row, written on first use and
// kept: 2,000 iNES images of 16 KiB each (all different) and 5 zips of 10.
std::filesystem::path gamesFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "quorvantis-bench-your-games";
    const fs::path done = folder / ".complete";
    if (fs::exists(done)) return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto image = [](int n) {
        rom_test::Bytes b = rom_test::inesImage(1, 0);
        b[16] = std::uint8_t(n), b[17] = std::uint8_t(n >> 8);
        return b;
    };
    for (int n = 0; n < 2000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Game %04d.nes", n);
        archive_test::writeFile(folder / name, image(n));
    }
    for (int z = 0; z < 5; ++z) {
        std::vector<archive_test::Member> members;
        for (int n = 0; n < 10; ++n) members.push_back({"Packed " + std::to_string(n) + ".nes", image(10000 + z * 10 + n)});
        archive_test::writeFile(folder / ("Pack " + std::to_string(z) + ".zip"),
                                archive_test::makeArchive(archive_test::Kind::Zip, members));
    }
    std::ofstream(done) << "written by window_harness\n";
    return folder;
}

int yourGamesFirstRow(int runs, int argc, char** argv) {
    QTemporaryDir config;  // nothing of the user's is read or written
    if (!config.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const std::filesystem::path folder = gamesFolder();
    std::vector<double> times;
    for (int run = 0; run < runs + 1; ++run) {  // the first run warms the caches
        auto* window = new YourGamesWindow(nullptr);
        window->show();
        waitShown(window);
        long long firstRow = 0;
        QObject::connect(window->gamesTable()->model(), &QAbstractItemModel::rowsInserted, window, [&] {
            if (!firstRow) firstRow = nowNs();
        });
        const long long start = nowNs();
        window->scanFolders({folder}, false);
        QElapsedTimer waited;
        waited.start();
        while (!firstRow && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        delete window;  // stops the scan
        if (!firstRow) {
            std::fprintf(stderr, "window_harness: no row within 10 s\n");
            return 1;
        }
        if (run > 0) times.push_back(static_cast<double>(firstRow - start) / 1e6);
    }
    std::printf("Your Games: first row: %.1f ms (target: within 100 ms), median of %d, 2,000 ROMs and 5 zips\n",
                median(times), runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "child") == 0) return child(argv[2], std::atoll(argv[3]), argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "startup") == 0)
        return startup("/proc/self/exe", argc >= 3 ? std::atoi(argv[2]) : 21);
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return memory(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "your-games-first-row") == 0)
        return yourGamesFirstRow(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 21, 1, argv);
    std::fprintf(stderr, "usage: window_harness startup [RUNS] | memory | your-games-first-row [RUNS]\n");
    return 2;
}
