/*
 * Reads NES and SNES ROMs out of archives and single compressed files through libarchive, with
 * limits on the number of members and on the unpacked size. An ArchiveReader owns a State holding
 * the libarchive handle and running totals. open or openBytes sets that State up, and each next()
 * call advances through headers until it reaches a file that reads as a ROM, a member with an
 * error of its own, the end, or a fault of the whole archive. eachMember drives next() over a
 * path; listArchiveRoms, readArchiveMember and readSingleArchiveMember build on it to list the
 * ROMs, to pick one by name, or to require a single ROM. A fault of the whole archive ends
 * reading, while a member's fault is handed on with that member and reading continues.
 */
#include "rom/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <system_error>

namespace quorvantis::rom {

namespace {

namespace fs = std::filesystem;

// The block size for archive_read_open_filename, the buffer for archive_read_data, and the first
// reservation when a member's size is unknown.
constexpr std::size_t kReadChunk = 64 * 1024;

// The extensions of a single compressed file.
constexpr std::array<std::string_view, 7> kCompressions{"gz", "xz", "bz2", "zst", "lz4", "lz", "z"};

// A name that would lead out of a folder it were unpacked into: absolute, or
// with a ".." part.
bool leadsOut(std::string_view name) {
    // An empty name does not lead out.
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return true;
    // A drive-letter name such as "C:game.nes".
    if (name.size() >= 2 && name[1] == ':') return true;
    std::size_t start = 0;
    // Splits on both slash kinds and compares whole parts. "a/../b" and "..\\x" lead out, "a..b"
    // does not. The <= check includes the last part; start = end + 1 past the end stops the loop.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The member's name for a compressed single file (Game.nes.gz: Game.nes).
std::string singleFileName(std::string_view archiveName) {
    // Example: "roms/Game.nes.gz" gives "Game.nes". A dot at position 0 (".gz") is kept, and
    // "Game" stays "Game".
    const std::size_t slash = archiveName.find_last_of("/\\");
    if (slash != std::string_view::npos) archiveName.remove_prefix(slash + 1);
    const std::size_t dot = archiveName.rfind('.');
    if (dot != std::string_view::npos && dot > 0) archiveName = archiveName.substr(0, dot);
    return std::string(archiveName);
}

std::string libarchiveText(struct archive* a) {
    const char* text = archive_error_string(a);
    // A null or empty libarchive text becomes "unknown error".
    return text && *text ? std::string(text) : std::string("unknown error");
}

Error archiveFault(std::string_view archive, std::string_view fault) {
    // The first text names the archive before the fault; the second holds the fault alone.
    return Error{std::string(archive) + ": " + std::string(fault), std::string(fault), 0};
}

Error memberFault(std::string_view archive, std::string_view member, std::string_view fault) {
    std::string cause = std::string(member) + ": " + std::string(fault);
    // The member's name goes into both texts, ahead of the fault.
    return Error{std::string(archive) + ": " + cause, std::move(cause), 0};
}

// Whole MiB rounded down: 3.5 MiB shows as "3 MiB".
std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

bool isArchiveBytes(std::span<const std::uint8_t> b) {
    const auto starts = [&](std::initializer_list<std::uint8_t> magic, std::size_t at = 0) {
        // An input shorter than a magic plus its offset fails that test alone. The tar magic sits
        // at 257, so it needs at least 262 bytes.
        if (b.size() < at + magic.size()) return false;
        return std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
    return starts({'P', 'K', 3, 4}) || starts({'P', 'K', 5, 6}) || starts({'P', 'K', 7, 8}) ||  // zip
           starts({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}) ||  // 7z
           starts({0x1F, 0x8B, 0x08}) ||  // gzip, deflate
           starts({'B', 'Z', 'h'}) ||  // bzip2
           starts({0xFD, '7', 'z', 'X', 'Z', 0x00}) ||  // xz
           starts({0x28, 0xB5, 0x2F, 0xFD}) ||  // zstd
           starts({0x04, 0x22, 0x4D, 0x18}) ||  // lz4
           starts({'R', 'a', 'r', '!', 0x1A, 0x07}) ||  // rar 4 and 5
           starts({'u', 's', 't', 'a', 'r'}, 257);  // tar
}

// True for an archive kind or for any single-file compression such as "gz".
bool hasArchiveExtension(std::string_view name) {
    static constexpr std::array<std::string_view, 8> kArchives{"zip", "7z", "tar", "tgz", "tbz2", "txz", "tzst", "rar"};
    const std::string ext = lowerExtension(name);
    return std::find(kArchives.begin(), kArchives.end(), ext) != kArchives.end() ||
           std::find(kCompressions.begin(), kCompressions.end(), ext) != kCompressions.end();
}

bool isArchiveFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // A folder, a special file or a file that cannot be opened is not an archive.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::array<std::uint8_t, 262> head{};
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Only the bytes actually read are tested, so a file shorter than 262 bytes can still match
    // the magics that fit.
    return isArchiveBytes(std::span<const std::uint8_t>(head.data(), static_cast<std::size_t>(in.gcount())));
}

// a is owned and freed by the destructor. unpacked sums declared sizes plus any bytes beyond them,
// over all members. entries counts every header, folders included. failed makes later next() calls
// report the end. first marks the header on which the raw check runs.
struct ArchiveReader::State {
    struct archive* a = nullptr;
    std::string name;
    ArchiveLimits limits;
    std::uint64_t unpacked = 0;
    std::size_t entries = 0;
    bool failed = false;  // after an Error of the archive itself
    bool first = true;

    ~State() {
        if (a) archive_read_free(a);
    }
};

namespace {

Error bomb(std::string_view archive, std::uint64_t limit, std::string_view member) {
    return memberFault(archive, member,
                       "the members would unpack to more than " + mib(limit) +
                           ", more than any collection of ROMs holds; the archive is not read");
}

// Game.nes.gz, Game.sfc.xz: one compressed file, never a tar, even when its
// bytes would read as one (a stream of zeros is an empty tar).
bool singleCompressedFile(std::string_view name) {
    // Example: "Game.nes.gz" is a single file; "x.tar.gz" is not, so tar stays enabled; "x.tgz" is
    // not, since "tgz" is not in kCompressions.
    const std::string ext = lowerExtension(name);
    if (std::find(kCompressions.begin(), kCompressions.end(), ext) == kCompressions.end()) return false;
    return lowerExtension(singleFileName(name)) != "tar";
}

struct archive* newReader(std::string_view name) {
    struct archive* a = archive_read_new();
    if (!a) return nullptr;
    // Decompression filters apply under any format, so a .gz holding a tar reads as a tar.
    archive_read_support_filter_all(a);
    if (singleCompressedFile(name)) {
        // Only the raw format: the data is one member and is never taken for a tar, as the comment
        // above the function says.
        archive_read_support_format_raw(a);
        return a;
    }
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    // A compressed single file (.gz, .xz...): one member, the data.
    archive_read_support_format_raw(a);
    return a;
}

}  // namespace

// Defaulted here, where State is complete, because std::unique_ptr<State> needs the complete type
// to destroy it.
ArchiveReader::ArchiveReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ArchiveReader::ArchiveReader(ArchiveReader&&) noexcept = default;
ArchiveReader& ArchiveReader::operator=(ArchiveReader&&) noexcept = default;
ArchiveReader::~ArchiveReader() = default;

const std::string& ArchiveReader::name() const { return state_->name; }

Result<ArchiveReader> ArchiveReader::open(const fs::path& path, ArchiveLimits limits) {
    const std::string name = path.string();
    std::error_code ec;
    // Refused before libarchive is asked to open it.
    if (!fs::is_regular_file(path, ec))
        return Error{"cannot read " + name + ": not a regular file", "not a regular file", 0};
    auto state = std::make_unique<State>();
    state->name = name;
    state->limits = limits;
    state->a = newReader(name);
    if (!state->a) return archiveFault(name, "out of memory");
    // On failure, state still owns the handle, so State's destructor frees it.
    if (archive_read_open_filename(state->a, name.c_str(), kReadChunk) != ARCHIVE_OK)
        return archiveFault(name, "not a readable archive (" + libarchiveText(state->a) + ")");
    return ArchiveReader(std::move(state));
}

Result<ArchiveReader> ArchiveReader::openBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                                               ArchiveLimits limits) {
    // Unlike open, the magic bytes are checked first. libarchive reads the memory in place, so
    // bytes must outlive the reader.
    if (!isArchiveBytes(bytes)) return archiveFault(name, "not an archive of a known kind");
    auto state = std::make_unique<State>();
    state->name = std::string(name);
    state->limits = limits;
    state->a = newReader(name);
    if (!state->a) return archiveFault(name, "out of memory");
    if (archive_read_open_memory(state->a, bytes.data(), bytes.size()) != ARCHIVE_OK)
        return archiveFault(name, "not a readable archive (" + libarchiveText(state->a) + ")");
    return ArchiveReader(std::move(state));
}

Result<std::optional<ArchiveMember>> ArchiveReader::next() {
    State& s = *state_;
    // After the end or a fatal fault, each later call returns the end again, not an error.
    if (s.failed) return std::optional<ArchiveMember>{};
    const auto fatal = [&s](Error error) -> Result<std::optional<ArchiveMember>> {
        s.failed = true;
        return error;
    };
    for (;;) {
        struct archive_entry* entry = nullptr;
        // Each pass reads one header; members that are skipped go round again.
        const int header = archive_read_next_header(s.a, &entry);
        if (header == ARCHIVE_EOF) {
            s.failed = true;  // nothing more
            return std::optional<ArchiveMember>{};
        }
        // Warnings are accepted; only results worse than ARCHIVE_WARN end the archive.
        if (header < ARCHIVE_WARN)
            return fatal(archiveFault(s.name, "the archive is damaged or truncated (" + libarchiveText(s.a) + ")"));
        const bool raw = archive_format(s.a) == ARCHIVE_FORMAT_RAW;
        if (s.first) {
            s.first = false;
            // The raw reader takes any bytes; without a compression filter
            // these are no archive.
            if (raw && archive_filter_count(s.a) <= 1)
                return fatal(archiveFault(s.name, "not an archive of a known kind"));
        }
        // Counted before the file-type test, so folders and links count toward the limit too.
        if (++s.entries > s.limits.members)
            return fatal(archiveFault(s.name, "the archive holds more than " + std::to_string(s.limits.members) +
                                                  " members, more than any collection of ROMs"));
        std::string member;
        // A raw member has no stored name of its own and is named after the archive ("Game.nes.gz"
        // gives "Game.nes"). Otherwise the UTF-8 name is preferred.
        if (raw) {
            member = singleFileName(s.name);
        } else if (const char* utf8 = archive_entry_pathname_utf8(entry)) {
            member = utf8;
        } else if (const char* plain = archive_entry_pathname(entry)) {
            member = plain;
        }
        if (archive_entry_filetype(entry) != AE_IFREG) continue;  // folders, links, devices

        // An unknown or negative size counts as 0 here and is counted as its bytes arrive.
        const bool sizeKnown = archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0;
        const std::uint64_t declared = sizeKnown ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        // Declared sizes add up before any data is read, so headers that claim more than
        // totalBytes stop the archive at once.
        s.unpacked += declared;
        if (s.unpacked > s.limits.totalBytes) return fatal(bomb(s.name, s.limits.totalBytes, member));

        // Returned with an error rather than skipped, so callers can report it; its data is not
        // read.
        if (leadsOut(member))
            return std::optional<ArchiveMember>(ArchiveMember{
                member, memberFault(s.name, member, "the member's name leads out of the archive's folder; it is not read")});
        if (archive_entry_is_encrypted(entry))
            return std::optional<ArchiveMember>(ArchiveMember{
                member, memberFault(s.name, member,
                                    "the member is encrypted (a password is needed), and encrypted archives are not read")});
        const std::string tooLarge = "the member is larger than the limit of " + std::to_string(kMaxRomBytes) +
                                     " bytes for a ROM; it is not read";
        // An oversized member without a ROM extension is passed over; one with a ROM extension is
        // reported.
        if (declared > kMaxRomBytes) {
            if (!hasRomExtension(member)) continue;  // not a ROM, passed over unread
            return std::optional<ArchiveMember>(ArchiveMember{member, memberFault(s.name, member, tooLarge)});
        }

        std::vector<std::uint8_t> bytes;
        // A known size is at most kMaxRomBytes here, by the check above.
        bytes.reserve(sizeKnown ? static_cast<std::size_t>(declared) : kReadChunk);
        bool over = false;
        std::uint64_t counted = declared;
        std::array<std::uint8_t, kReadChunk> chunk;
        for (;;) {
            const la_ssize_t got = archive_read_data(s.a, chunk.data(), chunk.size());
            if (got == 0) break;
            if (got < 0) {
                const std::string text = libarchiveText(s.a);
                // A fatal read ends the whole archive; other negative results fail this member
                // only.
                if (got == ARCHIVE_FATAL)
                    return fatal(memberFault(s.name, member, "the archive is damaged or truncated (" + text + ")"));
                return std::optional<ArchiveMember>(
                    ArchiveMember{member, memberFault(s.name, member, "the member cannot be unpacked (" + text + ")")});
            }
            const std::size_t n = static_cast<std::size_t>(got);
            // Stops before bytes would pass kMaxRomBytes, so the buffer never exceeds the ROM
            // limit.
            if (bytes.size() + n > kMaxRomBytes) {
                over = true;
                break;
            }
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
            // Bytes beyond the announced size (or all, where none was
            // announced) count as they come.
            if (bytes.size() > counted) {
                // Example: with no announced size, a first chunk of 65536 bytes adds 65536 to
                // unpacked and sets counted to 65536.
                s.unpacked += bytes.size() - counted;
                counted = bytes.size();
                if (s.unpacked > s.limits.totalBytes) return fatal(bomb(s.name, s.limits.totalBytes, member));
            }
        }
        // Handled as an oversized declared size: skipped without a ROM extension, reported with
        // one.
        if (over) {
            if (!hasRomExtension(member)) continue;
            return std::optional<ArchiveMember>(ArchiveMember{member, memberFault(s.name, member, tooLarge)});
        }
        Result<RomImage> rom = readRomBytes(member, std::span<const std::uint8_t>(bytes));
        if (!rom) {
            // A member that does not parse as a ROM is reported only when its name has a ROM
            // extension.
            if (!hasRomExtension(member)) continue;  // a readme, a picture: no ROM
            return std::optional<ArchiveMember>(
                ArchiveMember{member, Error{s.name + ": " + rom.error().message, rom.error().message, 0}});
        }
        // Marks where the image came from; checkRomImage then identifies it by the member's name
        // instead of the archive's.
        rom->archiveMember = member;
        // The member carries its unpacked bytes alongside the parsed image.
        return std::optional<ArchiveMember>(ArchiveMember{member, std::move(rom), std::move(bytes)});
    }
}

namespace {

// Every ROM member of the archive, passed to `take` until it returns false.
template <class Take>
Status eachMember(const fs::path& path, Take take) {
    // Stops on an archive error, at the end, or when take returns false. Members with errors are
    // still passed to take.
    Result<ArchiveReader> reader = ArchiveReader::open(path);
    if (!reader) return reader.error();
    for (;;) {
        Result<std::optional<ArchiveMember>> member = reader->next();
        if (!member) return member.error();
        if (!*member) return {};
        if (!take(std::move(**member))) return {};
    }
}

Error noRom(const fs::path& path, const std::optional<Error>& firstFault) {
    // The first member's fault, when there is one, says more than the generic message.
    if (firstFault) return *firstFault;
    return archiveFault(path.string(), "the archive holds no NES or SNES ROM");
}

}  // namespace

Result<std::vector<std::string>> listArchiveRoms(const fs::path& path) {
    std::vector<std::string> names;
    std::optional<Error> firstFault;
    const Status read = eachMember(path, [&](ArchiveMember&& member) {
        // Names keep the archive's order; a member with an error is not listed, but the first such
        // error is kept for noRom.
        if (member.rom)
            names.push_back(std::move(member.name));
        else if (!firstFault)
            firstFault = member.rom.error();
        return true;
    });
    // An archive fault wins, even when some names were read before it.
    if (!read) return read.error();
    if (names.empty()) return noRom(path, firstFault);
    return names;
}

Result<RomImage> readArchiveRom(const fs::path& path, std::string_view wanted) {
    Result<ArchiveMember> member = readArchiveMember(path, wanted);
    if (!member) return member.error();
    return std::move(member->rom);
}

Result<ArchiveMember> readArchiveMember(const fs::path& path, std::string_view wanted) {
    std::optional<ArchiveMember> found;
    const Status read = eachMember(path, [&](ArchiveMember&& member) {
        // Exact name match; the first member with that name is taken and reading stops.
        if (member.name != wanted) return true;
        found.emplace(std::move(member));
        return false;
    });
    // Checked before the read status: a member found ends reading early, so its own error, if any,
    // is what is returned.
    if (found) {
        if (!found->rom) return found->rom.error();
        return std::move(*found);
    }
    if (!read) return read.error();
    // Members skipped by next() (non-ROM names that fail to parse) can never match.
    return archiveFault(path.string(), "the archive holds no ROM member named \"" + std::string(wanted) + "\"");
}

Result<RomImage> readSingleArchiveRom(const fs::path& path) {
    Result<ArchiveMember> member = readSingleArchiveMember(path);
    if (!member) return member.error();
    // readSingleArchiveMember returns only members whose rom holds an image, so the dereference
    // has a value.
    return std::move(*member->rom);
}

Result<ArchiveMember> readSingleArchiveMember(const fs::path& path) {
    std::optional<ArchiveMember> only;
    std::vector<std::string> names;
    std::optional<Error> firstFault;
    const Status read = eachMember(path, [&](ArchiveMember&& member) {
        if (!member.rom) {
            if (!firstFault) firstFault = member.rom.error();
            return true;
        }
        names.push_back(member.name);
        // From the second ROM on, no member is kept, but reading goes on so the message can list
        // every name.
        if (names.size() == 1) only = std::move(member);
        else only.reset();  // several: only their names are kept
        return true;
    });
    // An archive fault wins over any ROM count.
    if (!read) return read.error();
    if (names.empty()) return noRom(path, firstFault);
    if (names.size() > 1) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        // Example: "games.zip: the archive holds 2 ROMs (A.nes, B.nes); choose one".
        return archiveFault(path.string(), "the archive holds " + std::to_string(names.size()) +
                                               " ROMs (" + list + "); choose one");
    }
    return std::move(*only);
}

}  // namespace quorvantis::rom
