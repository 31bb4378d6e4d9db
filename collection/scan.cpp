/*
 * Scans the chosen paths for NES and SNES ROMs, on their own or inside archives, and turns each
 * into ScanRows that identify the release and check its code sheet. A Scanner's run() drives
 * walkFolders on the calling thread and pushes each WalkItem, with a sequence index, into a
 * bounded queue. Worker threads pop the items, classify each with kindOf, read it through scanKind
 * and pass the rows to deliver(). deliver() runs every row and progress callback under
 * deliverMutex_, keeps the totals and, in ordered mode, holds results back until all earlier
 * indexes have arrived.
 */
#include "collection/scan.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "catalogue/catalogue.h"
#include "collection/folder_walk.h"
#include "rom/archive.h"
#include "rom/code_check.h"
#include "rom/rom_image.h"
#include "sheets/sheet_model.h"

namespace quorvantis::collection {

namespace {

namespace fs = std::filesystem;

// Judged by the file name alone; used when the head bytes do not settle the kind.
bool romOrArchiveExtension(const fs::path& file) {
    const std::string name = file.filename().string();
    return rom::hasRomExtension(name) || rom::hasArchiveExtension(name);
}

// File, member, console, release and how are always filled in. Key, madeFor, title and the sheet
// check are set only when identify found a match, and then from the first match. The sheet fields
// stay at their defaults when the key has no compiled sheet.
ScanRow romRow(const fs::path& file, std::string member, const rom::RomImage& image) {
    ScanRow row;
    row.file = file;
    row.member = std::move(member);
    row.console = image.console;
    const rom::Identification id = rom::identify(image, image.fileName);
    row.release = id.releaseName();
    row.how = id.kind;
    if (!id.identified()) return row;
    const rom::ReleaseMatch& match = id.matches.front();
    row.key = match.key;
    row.madeFor = match.codes ? MadeFor::Yes : MadeFor::No;
    if (const CatalogueEntry* entry = Catalogue::instance().entryByKey(match.key)) row.title = std::string(entry->windowTitle);
    if (const sheets::Sheet* sheet = sheets::compiledSheet(match.key)) {
        const rom::SheetCheck check = rom::checkSheet(image, sheet->data, sheet->entry->platform);
        row.fits = check.fits;
        row.doesNotFit = check.doesNotFit;
        row.unchecked = check.unchecked;
        row.summary = check.summary();
    }
    return row;
}

ScanRow faultRow(const fs::path& file, std::string member, std::string fault) {
    ScanRow row;
    row.file = file;
    row.member = std::move(member);
    row.fault = std::move(fault);
    // Fault rows still show a value in the release column.
    row.release = "unknown";
    return row;
}

// One row per archive member; a member that is not a readable ROM becomes a fault row under its
// name. A failure to open or advance the archive emits one fault row for the whole file and ends
// the scan of that file, keeping rows already emitted.
void scanArchive(const fs::path& file, const std::function<void(ScanRow&&)>& emit) {
    Result<rom::ArchiveReader> reader = rom::ArchiveReader::open(file);
    if (!reader) return emit(faultRow(file, {}, reader.error().cause));
    bool any = false;
    for (;;) {
        Result<std::optional<rom::ArchiveMember>> next = reader->next();
        if (!next) return emit(faultRow(file, {}, next.error().cause));
        if (!*next) break;
        // Set for fault members too, so the closing fault row appears only when next() yielded no
        // member at all.
        any = true;
        rom::ArchiveMember& m = **next;
        if (!m.rom) {
            // The cause names the member first ("x.nes: the member is
            // encrypted"); the row has a column of its own for it.
            std::string cause = m.rom.error().cause;
            // Removes the name's length plus 2, for the ": " after it.
            if (cause.starts_with(m.name + ": ")) cause.erase(0, m.name.size() + 2);
            emit(faultRow(file, m.name, std::move(cause)));
            continue;
        }
        emit(romRow(file, m.name, *m.rom));
    }
    if (!any) emit(faultRow(file, {}, "the archive holds no NES or SNES ROM"));
}

}  // namespace

std::string_view madeForName(MadeFor madeFor) {
    switch (madeFor) {
    case MadeFor::Yes: return "yes";
    case MadeFor::No: return "no";
    case MadeFor::Unknown: break;
    }
    // Unknown, and any value outside the enum, shows as "-".
    return "-";
}

namespace {

enum class FileKind : std::uint8_t { Other, Rom, Archive };

// What a file is by its extension and first bytes: one read of its head.
FileKind kindOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened but has a ROM or archive extension is treated as a ROM, so
    // scanKind's read turns the reason into a fault row.
    if (!in) return romOrArchiveExtension(file) ? FileKind::Rom : FileKind::Other;  // readRom says why
    std::array<std::uint8_t, 262> head{};
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer gives a shorter span, which is why the header check tests the
    // length first.
    const std::span<const std::uint8_t> bytes(head.data(), static_cast<std::size_t>(in.gcount()));
    if (rom::isArchiveBytes(bytes)) return FileKind::Archive;
    if (bytes.size() >= 4 && bytes[0] == 'N' && bytes[1] == 'E' && bytes[2] == 'S' && bytes[3] == 0x1A)
        return FileKind::Rom;
    return romOrArchiveExtension(file) ? FileKind::Rom : FileKind::Other;
}

// The rows of a file of the kind; false when it is no game file.
bool scanKind(const fs::path& file, FileKind kind, const std::function<void(ScanRow&&)>& row) {
    // Other emits nothing and returns false, so the file is left out of the file count. A ROM that
    // cannot be read or parsed still returns true, with a fault row.
    switch (kind) {
    case FileKind::Other: return false;
    case FileKind::Archive: scanArchive(file, row); return true;
    case FileKind::Rom: break;
    }
    const Result<std::string> bytes = readFileBounded(file, rom::kMaxRomBytes);
    if (!bytes) {
        row(faultRow(file, {}, bytes.error().cause));
        return true;
    }
    const Result<rom::RomImage> image = rom::readRomBytes(file.string(), std::string_view(*bytes));
    if (!image) row(faultRow(file, {}, image.error().cause));
    else row(romRow(file, {}, *image));
    return true;
}

// index is the item's place in walk order and drives ordered delivery.
struct Work {
    std::size_t index = 0;
    WalkItem item;
};

// The walk feeds a short queue that the workers empty; rows reach the
// caller through deliver(), one call at a time.
class Scanner {
public:
    Scanner(const ScanOptions& options, const std::function<void(ScanRow&&)>& row,
            const std::function<void(const ScanProgress&)>& progress, std::stop_token stop)
        : options_(options), row_(row), progress_(progress), stop_(std::move(stop)),
          wake_(stop_, [this] {
              std::lock_guard lock(queueMutex_);
              queueChanged_.notify_all();
          }) {}

    ScanTotals run(std::span<const fs::path> paths) {
        // A jobs value of 0 means one worker per hardware thread; hardware_concurrency may report
        // 0, hence the floor of 1.
        unsigned jobs = options_.jobs ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::jthread> workers;
        // Workers start before the walk, so they drain the queue while it fills.
        for (unsigned i = 0; i < jobs; ++i) workers.emplace_back([this] { work(); });

        std::size_t index = 0;
        walkFolders(
            paths,
            [&](WalkItem&& item) {
                std::unique_lock lock(queueMutex_);
                // The walk blocks while 64 items wait, which bounds memory on large trees; a stop
                // ends the walk through the false return.
                queueChanged_.wait(lock, [&] { return queue_.size() < kQueueLength || stop_.stop_requested(); });
                if (stop_.stop_requested()) return false;
                queue_.push_back({index++, std::move(item)});
                queueChanged_.notify_all();
                {
                    std::lock_guard deliverLock(deliverMutex_);
                    // Updated under deliverMutex_ because workers read progressState_ in
                    // deliver().
                    ++progressState_.filesFound;
                }
                return true;
            },
            stop_);
        {
            std::lock_guard lock(queueMutex_);
            // Lets idle workers return once the queue is empty.
            walkDone_ = true;
            queueChanged_.notify_all();
        }
        {
            std::lock_guard deliverLock(deliverMutex_);
            progressState_.walkDone = true;
            // One more report after the walk, so walkDone reaches the caller even when every file
            // was already delivered.
            if (progress_) progress_(progressState_);
        }
        workers.clear();  // joins
        // totals_ is read after the join, when no worker can change it any more.
        totals_.stopped = stop_.stop_requested();
        return totals_;
    }

private:
    static constexpr std::size_t kQueueLength = 64;

    void work() {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(queueMutex_);
                queueChanged_.wait(lock, [&] { return !queue_.empty() || walkDone_ || stop_.stop_requested(); });
                // A stop ends the worker even with items still queued; otherwise an empty queue
                // here means the walk is done.
                if (stop_.stop_requested() || queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
                // Wakes the walk if it is waiting for room.
                queueChanged_.notify_all();
            }
            std::vector<ScanRow> rows;
            bool lookedInto = false;
            // Walk faults become rows without opening anything, and lookedInto stays false, so
            // they are not counted in totals_.files.
            if (!work.item.fault.empty()) {
                rows.push_back(faultRow(work.item.path, {}, std::move(work.item.fault)));
            } else {
                // Files are read outside both locks, so workers read in parallel and only delivery
                // runs one at a time.
                lookedInto = scanKind(work.item.path, kindOf(work.item.path),
                                      [&](ScanRow&& row) { rows.push_back(std::move(row)); });
            }
            deliver(work.index, std::move(rows), lookedInto);
        }
    }

    void deliver(std::size_t index, std::vector<ScanRow>&& rows, bool lookedInto) {
        std::lock_guard lock(deliverMutex_);
        if (lookedInto) ++totals_.files;
        ++progressState_.filesDone;
        if (!options_.ordered) {
            emit(rows);
        } else {
            // Example: results for index 2, then 0, arrive. 2 is stored; 0 is emitted, and 1 is
            // not found, so the loop stops. When 1 arrives, 1 and 2 are emitted and nextIndex_
            // becomes 3. Every item sends a result, even with no rows, so no index is left
            // waiting.
            pending_.emplace(index, std::move(rows));
            for (auto it = pending_.find(nextIndex_); it != pending_.end(); it = pending_.find(nextIndex_)) {
                emit(it->second);
                pending_.erase(it);
                ++nextIndex_;
            }
        }
        if (progress_) progress_(progressState_);
    }

    void emit(std::vector<ScanRow>& rows) {
        for (ScanRow& row : rows) {
            // Rows left after a stop are dropped and not counted, so the totals match the rows
            // passed to row_.
            if (stop_.stop_requested()) return;
            if (row.isRom()) ++totals_.roms;
            if (row.identified()) ++totals_.identified;
            if (!row.isRom()) ++totals_.faults;
            row_(std::move(row));
        }
    }

    // References: the caller's objects must outlive the scanner, and scanPaths keeps them alive
    // for the whole run.
    const ScanOptions& options_;
    const std::function<void(ScanRow&&)>& row_;
    const std::function<void(const ScanProgress&)>& progress_;
    std::stop_token stop_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Work> queue_;
    bool walkDone_ = false;
    // Declared after the mutex and condition variable it uses, so they exist before it is built
    // and outlive it when it is destroyed.
    std::stop_callback<std::function<void()>> wake_;

    std::mutex deliverMutex_;
    // Results waiting for an earlier index, keyed by index.
    std::map<std::size_t, std::vector<ScanRow>> pending_;
    std::size_t nextIndex_ = 0;
    ScanProgress progressState_;
    ScanTotals totals_;
};

}  // namespace

// Returns only after all workers have joined; row is called from worker threads and progress from
// both the workers and the calling thread, but never two at once.
ScanTotals scanPaths(std::span<const fs::path> paths, const ScanOptions& options,
                     const std::function<void(ScanRow&&)>& row, const std::function<void(const ScanProgress&)>& progress,
                     std::stop_token stop) {
    Scanner scanner(options, row, progress, std::move(stop));
    return scanner.run(paths);
}

}  // namespace quorvantis::collection
