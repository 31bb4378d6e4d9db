// ROMs inside archives: .zip, .7z, .gz (and .xz, .bz2, .zst, .lz4, .tar and
// its compressed forms, .rar), read through libarchive one member at a time.
// Nothing is unpacked to disk, and no more than one member's bytes are held
// in memory at once (a solid 7z block is decompressed as a stream).
//
// A member is a ROM by its content (an iNES header, a SNES internal header, a
// size that fits), or by its extension (.nes, .sfc...) when the content does
// not say (a headerless NES image): readRomBytes decides, given the member's
// name. Other members (a readme, a picture) are passed over without a word.
//
// Every read is bounded:
//   - a member larger than kMaxRomBytes is not read (one with a ROM's
//     extension is reported as too large, others are passed over);
//   - an archive whose members would unpack to more than
//     ArchiveLimits::totalBytes in all, or that holds more than
//     ArchiveLimits::members entries, is refused (a zip bomb);
//   - an encrypted member, a member whose name leads out of the archive
//     ("../x.nes", "/x.nes") is reported and not read;
//   - a damaged or truncated archive is refused when the fault is met.
// Each message names the archive, the member and the cause:
// "games.zip: Mega Man 2 (USA).nes: the member is encrypted (a password is
// needed), and encrypted archives are not read".
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rom/rom_image.h"

namespace quorvantis::rom {

struct ArchiveLimits {
    // The bytes all members together may unpack to (their announced sizes,
    // or what was read where none is announced).
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
    // The entries of an archive, folders included.
    std::size_t members = 65536;
};

// One member that is, or claims by its extension to be, a ROM.
struct ArchiveMember {
    std::string name;  // its path inside the archive
    // The ROM (RomImage::archiveMember is the name), or why this member
    // cannot be used, the message naming archive and member.
    Result<RomImage> rom;
    std::vector<std::uint8_t> bytes = {};  // the member's bytes, header and all, when it is a ROM
};

// Reads an archive's ROM members in order, one at a time.
class ArchiveReader {
public:
    // An archive file. The Error names the file: it cannot be read, it is no
    // archive libarchive knows.
    static Result<ArchiveReader> open(const std::filesystem::path& path, ArchiveLimits limits = {});
    // Archive bytes in memory, which must outlive the reader; name is the
    // archive's name in messages (and gives a .gz member its name).
    static Result<ArchiveReader> openBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                                           ArchiveLimits limits = {});

    ArchiveReader(ArchiveReader&&) noexcept;
    ArchiveReader& operator=(ArchiveReader&&) noexcept;
    ~ArchiveReader();

    // The next ROM member, none at the end, or an Error when the archive
    // itself fails (damaged, truncated, a bomb): nothing more can be read.
    Result<std::optional<ArchiveMember>> next();

    // The archive's name as given.
    const std::string& name() const;

private:
    struct State;
    explicit ArchiveReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Whether the file is an archive of a kind read here, by its first bytes
// (zip, 7z, gzip, bzip2, xz, zstd, lz4, rar, tar); false for anything that is
// not a regular file, which readRom refuses in its own words.
bool isArchiveFile(const std::filesystem::path& path);
// Whether the name ends in the extension of an archive or compressed file read
// here (.zip .7z .tar .tgz .rar .gz .xz .bz2 ...), in any case.
bool hasArchiveExtension(std::string_view name);
bool isArchiveBytes(std::span<const std::uint8_t> bytes);

// The names of the archive's ROM members that read as ROMs, in order. An
// archive with none is an Error ("games.zip holds no NES or SNES ROM"), which
// names a member that claimed to be one and why it is not.
Result<std::vector<std::string>> listArchiveRoms(const std::filesystem::path& path);

// The ROM member `member` of the archive, read whole. A member that is not
// there, or is no ROM (a readme), is an Error naming archive and member.
Result<RomImage> readArchiveRom(const std::filesystem::path& path, std::string_view member);
// The same, with the member's own bytes (to write it out as a plain file).
Result<ArchiveMember> readArchiveMember(const std::filesystem::path& path, std::string_view member);

// The archive's only ROM; an archive holding several is an Error naming
// them, so that the caller asks which one (listArchiveRoms).
Result<RomImage> readSingleArchiveRom(const std::filesystem::path& path);
// The same, with the member's own bytes (to write it out as a plain file).
Result<ArchiveMember> readSingleArchiveMember(const std::filesystem::path& path);

}  // namespace quorvantis::rom
