#include "ui/games/games_scan.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "collection/remembered_folders.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

// What the scan's threads leave for the UI thread, under the mutex. take()
// is called by one queued call at a time (`called`), so however fast rows
// come, the event loop holds one call, and each call takes every row that
// came meanwhile.
struct GamesScan::Shared {
    std::mutex mutex;
    std::vector<collection::ScanRow> rows;
    collection::ScanProgress progress;
    std::optional<collection::ScanTotals> totals;  // set when the scan has returned
    bool called = false;
};

namespace {

QString count(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

int atLeastOne(std::size_t n) { return int(std::max<std::size_t>(n, 1)); }

}  // namespace

GamesScan::GamesScan(QObject* parent) : QObject(parent) {}

GamesScan::~GamesScan() {
    shared_.reset();  // nothing more is taken, so nothing is emitted
    thread_ = {};  // asks the thread to stop and joins it
}

void GamesScan::stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
    thread_ = {};
    // Whatever the scan left is handed over; the end it reported follows.
    if (shared_) take(shared_);
}

void GamesScan::start(std::vector<std::filesystem::path> folders) {
    stop();
    progress_ = {};
    totals_ = {};
    finished_ = false;
    auto shared = std::make_shared<Shared>();
    shared_ = shared;
    // This object outlives the thread (stop() and the destructor join it),
    // so the thread may name it in its queued calls.
    thread_ = std::jthread([this, shared, folders = std::move(folders)](std::stop_token stop) {
        const auto call = [this, &shared] {  // under the mutex
            if (shared->called) return;
            shared->called = true;
            QMetaObject::invokeMethod(this, [this, shared] { take(shared); }, Qt::QueuedConnection);
        };
        const collection::ScanTotals totals = collection::scanPaths(
            folders, {.ordered = false},
            [&](collection::ScanRow&& row) {
                const std::lock_guard lock(shared->mutex);
                shared->rows.push_back(std::move(row));
                call();
            },
            [&](const collection::ScanProgress& progress) {
                const std::lock_guard lock(shared->mutex);
                shared->progress = progress;
                call();
            },
            stop);
        const std::lock_guard lock(shared->mutex);
        shared->totals = totals;
        call();
    });
}

void GamesScan::take(const std::shared_ptr<Shared>& shared) {
    if (shared != shared_) return;  // a scan gone before
    std::vector<collection::ScanRow> rows;
    std::optional<collection::ScanTotals> totals;
    {
        const std::lock_guard lock(shared->mutex);
        rows.swap(shared->rows);
        progress_ = shared->progress;
        totals = shared->totals;
        shared->called = false;
    }
    if (!rows.empty()) {
        emit rowsFound(rows);
        if (shared != shared_) return;  // the receiver started another scan
    }
    if (totals) {
        totals_ = *totals;
        finished_ = true;
        shared_.reset();
    }
    emit progressed();
    if (totals) emit finished();
}

GamesScan::Report GamesScan::report(const GamesModel::Counts& shown) const {
    const QString roms = count(shown.roms, "ROM", "ROMs");
    const QString found = QStringLiteral("%1 identified, %2 unknown, %3 not usable")
                              .arg(shown.identified).arg(shown.roms - shown.identified).arg(shown.faults);
    if (running()) {
        Report report{QStringLiteral("Scanning: %1 of %2 files, %3").arg(progress_.filesDone).arg(progress_.filesFound).arg(roms)};
        if (progress_.walkDone)
            report.maximum = atLeastOne(progress_.filesFound), report.value = int(progress_.filesDone);
        else
            report.maximum = 0;  // busy
        return report;
    }
    if (stopped())
        return {QStringLiteral("Scan stopped after %1 of %2 files: %3, %4").arg(progress_.filesDone).arg(progress_.filesFound).arg(roms, found),
                atLeastOne(progress_.filesFound), int(progress_.filesDone)};
    return {QStringLiteral("%1 in %2: %3").arg(roms, count(totals_.files, "file", "files"), found),
            atLeastOne(totals_.files), atLeastOne(totals_.files)};
}

QString rememberGameFolders(const std::vector<std::filesystem::path>& folders) {
    const std::optional<std::filesystem::path> file = collection::rememberedFoldersFile();
    if (!file) return QStringLiteral("The folders are not remembered: neither XDG_CONFIG_HOME nor HOME says where.");
    if (const Status written = collection::writeRememberedFolders(*file, folders); !written)
        return QStringLiteral("The folders are not remembered: %1")
            .arg(toolkit::sentenceEnd(toolkit::fromUtf8(written.error().message)));
    return {};
}

std::vector<std::filesystem::path> rememberedGameFolders(QString& note) {
    note.clear();
    const std::optional<std::filesystem::path> file = collection::rememberedFoldersFile();
    if (!file) return {};
    Result<std::vector<std::filesystem::path>> read = collection::readRememberedFolders(*file);
    if (read) return std::move(*read);
    note = toolkit::sentenceEnd(toolkit::fromUtf8(read.error().message));
    return {};
}

}  // namespace quorvantis::ui
