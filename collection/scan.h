// Scanning a game collection: every ROM below the chosen folders, plain or
// inside an archive (each ROM member one row), identified as `rom` identifies
// a file and its sheet's codes checked against it. Unknown ROMs and files
// that cannot be used are rows too, with their cause; nothing stops a scan
// but a stop request.
//
// The scan streams: the folders are walked while files are read, each file
// by one of a few worker threads, and a file's bytes are dropped as soon as
// its rows are made, so memory stays small whatever the collection's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "genie/genie.h"
#include "rom/releases.h"

namespace quorvantis::collection {

// Whether the sheet's codes were made for the release.
enum class MadeFor : std::uint8_t {
    Unknown,  // the release is not known
    Yes,
    No,
};

// "yes", "no", "-".
std::string_view madeForName(MadeFor madeFor);

struct ScanRow {
    std::filesystem::path file;  // as found under the scanned folder
    std::string member;  // the ROM's path inside the archive; empty for a plain file
    // Why the file or member cannot be used ("not a ROM: ...", "the archive
    // is damaged: ..."), the file left unnamed; empty for a ROM. Only file,
    // member and fault are set then.
    std::string fault;

    genie::Console console = genie::Console::NES;
    std::string key;  // the catalogue entry of its game (the first match); empty when unknown
    std::string title;  // that entry's title; empty when unknown
    std::string release;  // the No-Intro name, or "unknown"
    rom::MatchKind how = rom::MatchKind::None;
    MadeFor madeFor = MadeFor::Unknown;
    // The sheet's codes against the ROM (known games only).
    std::size_t fits = 0, doesNotFit = 0, unchecked = 0;
    std::string summary;  // "41 of 44 checkable codes fit; 3 cannot be checked"; empty when unknown

    bool isRom() const { return fault.empty(); }
    bool identified() const { return isRom() && !key.empty(); }
};

struct ScanOptions {
    unsigned jobs = 0;  // worker threads; 0: one a processor core
    // Rows in the order of the walk (folders in name order), as a command
    // prints them; otherwise as soon as each is made.
    bool ordered = true;
};

struct ScanProgress {
    std::size_t filesFound = 0;  // files the walk has passed to the workers so far
    std::size_t filesDone = 0;  // of those, read
    bool walkDone = false;  // filesFound is final
};

struct ScanTotals {
    std::size_t files = 0;  // files looked into
    std::size_t roms = 0;  // rows that are ROMs
    std::size_t identified = 0;
    std::size_t faults = 0;  // rows with a cause
    bool stopped = false;  // a stop was requested before the end
};

// Scans the paths (folders walked as collection::walkFolders does, files
// taken as they are). A file gives one row for a plain ROM, one for each ROM
// member of an archive (and one for each member that claims to be a ROM and
// is not), one with the cause when it cannot be used; none when it is no ROM
// and does not claim to be one (a picture, a text file): a file is looked
// into when it has a ROM's or an archive's extension, or an iNES header or
// an archive signature in its first bytes. row and progress are called from the scan's threads,
// one call at a time, never two at once; progress after every file read.
// Returns when every file is read or a stop was requested.
ScanTotals scanPaths(std::span<const std::filesystem::path> paths, const ScanOptions& options,
                     const std::function<void(ScanRow&&)>& row,
                     const std::function<void(const ScanProgress&)>& progress = {}, std::stop_token stop = {});

}  // namespace quorvantis::collection
