/*
 * Runs the scan subcommand: it checks the command line, passes the paths and job count to
 * collection::scanPaths, and prints each row it gets back either as one tab-separated line on out
 * or as a fault on err. A ProgressLine is fed by scanPaths' progress callback and is cleared
 * before every row, fault and the summary, so its text never mixes with other output. When the
 * scan ends, the totals are summed up on err, and the exit status depends only on whether any ROM
 * was identified.
 */
#include "tools/scan_command.h"

#include <unistd.h>

#include <chrono>
#include <charconv>
#include <filesystem>
#include <ostream>

#include "collection/scan.h"
#include "rom/rom_image.h"
#include "tools/cli.h"

namespace quorvantis {

namespace {

namespace fs = std::filesystem;

constexpr const char* kScanUsage =
    "usage: quorvantis-sheets scan PATH... [--jobs N]\n"
    "\n"
    "Finds every NES and SNES ROM in the folders (subfolders too) and files given, plain or\n"
    "inside archives (.zip, .7z, .gz, ...: each ROM member on its own), identifies each as\n"
    "'quorvantis-sheets rom' does and checks its sheet's codes against it. One line a ROM,\n"
    "tab-separated: path, member (or -), console, key (or -), release (or unknown), how it was\n"
    "recognised (checksum, name or none), whether the sheet's codes were made for this\n"
    "release (yes, no, or - when the game is unknown), then how many codes fit, do not fit\n"
    "and cannot be checked (- when the game is unknown). Files that cannot be used are told\n"
    "on standard error and the scan goes on; a summary follows there, and a progress line\n"
    "while it runs when standard error is a terminal. Links are followed, each folder once.\n"
    "  --jobs N  files read at once (default: one a processor core)\n"
    "Exit status: 0 a ROM was identified, 1 none was, 2 a wrong command line.\n";

// The upper bound for --jobs; zero or anything above this is refused as a wrong command line, with
// exit status 2.
constexpr unsigned kMaxJobs = 64;

int usageError(std::ostream& err, std::string_view message) {
    return cli::commandUsageError(err, "scan", kScanUsage, message);
}

std::string count(std::size_t n) { return std::to_string(n); }

// The progress line on a terminal, drawn straight onto standard error and
// taken away before anything else is printed.
class ProgressLine {
public:
    // The line is drawn only when standard error is a terminal, so redirected error output never
    // gets carriage returns or escape codes.
    ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() { clear(); }

    void update(const collection::ScanProgress& progress) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        // Redraws are limited to one every 100 ms, but the first draw after a clear always goes
        // through because drawn_ is false then.
        if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        // A "+" after the found count means the folder walk is still running and the total may
        // still grow, as in "scanning: 3 of 10+ files"; \r goes back to the start of the line and
        // ESC[K erases what is left of the old text.
        const std::string line = "\rscanning: " + count(progress.filesDone) + " of " + count(progress.filesFound) +
                                 (progress.walkDone ? "" : "+") + " files\033[K";
        put(line);
        drawn_ = true;
    }

    void clear() {
        if (!drawn_) return;
        put("\r\033[K");
        drawn_ = false;
    }

private:
    // Writes go straight to the descriptor, bypassing err's buffer, and the loop repeats because
    // write may take only part of the text.
    static void put(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
            if (n <= 0) return;  // a progress line is not worth a failure
            done += static_cast<std::size_t>(n);
        }
    }

    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const Status parsed = cli::parseArguments(args, {"--jobs"}, {}, a); !parsed)
        return usageError(err, parsed.error().message);
    if (a.positional.empty()) return usageError(err, "PATH is missing");
    collection::ScanOptions options;
    if (const std::string* jobs = a.value("--jobs")) {
        unsigned n = 0;
        const auto [end, ec] = std::from_chars(jobs->data(), jobs->data() + jobs->size(), n);
        // from_chars must use up the whole string, so "4x" and an empty value are refused; "0" and
        // "65" are out of range.
        if (ec != std::errc() || end != jobs->data() + jobs->size() || n == 0 || n > kMaxJobs)
            return usageError(err, "--jobs takes a number from 1 to " + count(kMaxJobs) + ", not " + *jobs);
        options.jobs = n;
    }
    std::vector<fs::path> paths;
    for (const std::string& path : a.positional) {
        std::error_code ec;
        // Every path must exist before scanning starts; the first missing one ends the command as
        // a wrong command line, with nothing scanned.
        if (!fs::exists(path, ec)) return usageError(err, path + ": no such file or folder");
        paths.emplace_back(path);
    }

    ProgressLine progress;
    const collection::ScanTotals totals = collection::scanPaths(
        paths, options,
        [&](collection::ScanRow&& row) {
            // Clearing first keeps the progress line from being left inside a row or fault
            // message.
            progress.clear();
            const std::string place = row.file.string() + (row.member.empty() ? "" : ": " + row.member);
            if (!row.isRom()) {
                cli::commandError(err, "scan", place + ": " + row.fault);
                // The flush keeps each fault in step with the rows already printed on out.
                err.flush();
                return;
            }
            // For a ROM that was not identified, the key and the three counts print as "-".
            const bool known = row.identified();
            out << cli::field(row.file.string()) << '\t' << (row.member.empty() ? "-" : cli::field(row.member)) << '\t'
                << rom::consoleName(row.console) << '\t' << (known ? row.key : "-") << '\t' << cli::field(row.release)
                << '\t' << rom::matchKindName(row.how) << '\t' << collection::madeForName(row.madeFor) << '\t'
                << (known ? count(row.fits) : "-") << '\t' << (known ? count(row.doesNotFit) : "-") << '\t'
                << (known ? count(row.unchecked) : "-") << '\n';
            out.flush();
        },
        [&](const collection::ScanProgress& p) { progress.update(p); });
    // The line is cleared here too, before the summary; the destructor would also clear it.
    progress.clear();

    // With 12 ROMs in 10 files and 9 identified, the summary reads "12 ROMs in 10 files: 9
    // identified, 3 unknown", and the part about files that could not be used is added only when
    // faults is nonzero.
    const std::size_t unknown = totals.roms - totals.identified;
    cli::commandError(err, "scan",
                      count(totals.roms) + (totals.roms == 1 ? " ROM" : " ROMs") + " in " + count(totals.files) +
                          (totals.files == 1 ? " file" : " files") + ": " + count(totals.identified) + " identified, " +
                          count(unknown) + " unknown" +
                          (totals.faults ? ", " + count(totals.faults) + " not usable" : std::string()));
    // Faults and unknown ROMs do not change the status: a single identified ROM is enough for 0.
    return totals.identified > 0 ? cli::kOk : cli::kFailed;
}

const cli::Subcommand kScanCommand{"scan", "PATH... [--jobs N]",
                                   "list the ROMs in folders of games, identified and checked", kScanUsage,
                                   runScanCommand};

}  // namespace quorvantis
