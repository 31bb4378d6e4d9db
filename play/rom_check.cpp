#include "play/rom_check.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "rom/archive.h"
#include "sheets/sheet_model.h"

namespace quorvantis::play {

namespace {

// A headerless image is taken by its size alone; one whose bytes are all
// text (a note, a listing, a web page saved as .nes) is no ROM: real program
// code holds control bytes and bytes over 0x7F in its first 16 KiB.
bool looksLikeText(const rom::RomImage& image) {
    if (image.console != genie::Console::NES || image.nes.knownLayout()) return false;
    return std::all_of(image.content.begin(), image.content.end(), [](std::uint8_t b) {
        return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
    });
}

RomCheck refused(std::string message) {
    RomCheck check;
    check.verdict = RomVerdict::Refused;
    check.message = std::move(message);
    return check;
}

// The check of an image read: `file` names it in messages, `name` is the
// file name it is identified by.
RomCheck checkImage(rom::RomImage image, const std::string& file, const std::string& name, std::string_view key) {
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(key);
    if (!entry) return refused("no entry has the key " + std::string(key));
    const std::string title(entry->windowTitle);
    const genie::Console console = sheets::consoleOf(entry->platform);
    if (image.console != console)
        return refused(file + " is a " + std::string(rom::consoleName(image.console)) + " ROM; " + title +
                       "'s codes are for the " + std::string(platformName(entry->platform)));
    if (looksLikeText(image)) return refused(file + ": a text file, not a ROM");

    RomCheck check;
    check.identification = rom::identify(image, name);
    const rom::Identification& id = check.identification;
    const auto ofThisGame = [&](const rom::ReleaseMatch& m) { return m.key == key; };
    if (!id.identified()) {
        check.verdict = RomVerdict::UnknownGame;
        check.message = "no game is known for " + file + " (a hack or a translation?): " + title +
                        "'s codes may not work on it";
    } else if (std::any_of(id.matches.begin(), id.matches.end(), ofThisGame)) {
        check.verdict = RomVerdict::ThisGame;
        // The first release of this game among the matches.
        rom::Identification mine = id;
        std::erase_if(mine.matches, [&](const rom::ReleaseMatch& m) { return !ofThisGame(m); });
        check.message = mine.summary();
    } else {
        check.verdict = RomVerdict::OtherGame;
        check.otherKey = id.matches.front().key;
        const std::string other = id.matches.front().name;
        check.message = (id.kind == rom::MatchKind::Checksum ? "this is " : "by its name this is ") + other +
                        ", not " + title + ": its codes will not work";
    }
    check.image = std::move(image);
    return check;
}

}  // namespace

RomCheck checkRom(const std::filesystem::path& path, std::string_view key, std::string_view member) {
    if (path.empty()) return refused("no ROM file is chosen");
    if (member.empty()) {
        Result<rom::RomImage> read = rom::readRom(path);
        if (!read) return refused(read.error().message);
        return checkRomImage(std::move(*read), path, key);
    }
    Result<rom::RomImage> read = rom::readArchiveRom(path, member);
    if (!read) return refused(read.error().message);
    // By the member's own name: the archive's may say nothing of the game.
    const std::string name = read->fileName;
    return checkImage(std::move(*read), path.string() + ": " + std::string(member), name, key);
}

RomCheck checkRomImage(rom::RomImage image, const std::filesystem::path& path, std::string_view key) {
    // A ROM from an archive by the member's own name, as Open ROM and `rom`
    // identify it: the archive's may say nothing of the game.
    const std::string name = image.archiveMember.empty() ? path.filename().string() : image.fileName;
    return checkImage(std::move(image), path.string(), name, key);
}

}  // namespace quorvantis::play
