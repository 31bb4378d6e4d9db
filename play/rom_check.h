// The one check of a ROM before a game is played with a sheet's codes, by
// the command and by the Play dialog alike: the file is read and its release
// identified before anything starts, and the verdict says whether the codes
// belong to it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rom/releases.h"
#include "rom/rom_image.h"

namespace quorvantis::play {

enum class RomVerdict : std::uint8_t {
    Refused,      // no ROM of the sheet's console: not a ROM at all, or another console's
    OtherGame,    // a release of another known game: the codes will not work on it
    UnknownGame,  // a ROM of the console that no game is known for (a hack, a translation): allowed
    ThisGame,     // a release of the sheet's game (perhaps not the one the codes were made for)
};

struct RomCheck {
    RomVerdict verdict = RomVerdict::Refused;
    // One line for people, as an Error's message is (no capital where it
    // starts with a word, no full stop; a window makes it a sentence):
    //   Refused      "PATH is a SNES ROM; Mega Man 2's codes are for the NES",
    //                or the reader's "PATH: FAULT" ("x.nes: a text file, not a ROM")
    //   OtherGame    "this is Ninja Gaiden (USA), not Mega Man 2: its codes will not work"
    //   UnknownGame  "no game is known for PATH (a hack or a translation?): Mega Man 2's
    //                codes may not work on it"
    //   ThisGame     "Mega Man 2 (USA), the release the codes were made for (by checksum)"
    std::string message;
    std::optional<rom::RomImage> image;   // the ROM read: every verdict but Refused
    rom::Identification identification;   // as rom::identify found it (empty when Refused)
    std::string otherKey;                 // OtherGame: the entry of the game the ROM is of

    // The ROM may be played with the sheet's codes without asking.
    bool playable() const { return verdict == RomVerdict::UnknownGame || verdict == RomVerdict::ThisGame; }
    // Another game's ROM: only played when the user insists (the dialog asks, the command wants --force).
    bool needsConsent() const { return verdict == RomVerdict::OtherGame; }
};

// Reads the ROM at path and checks it against the sheet of the entry key.
// A key that names no entry refuses every ROM. With a member, the ROM is
// that member of the archive at path (rom::readArchiveRom), and the messages
// name it after the archive ("games.zip: Game.nes"); without one, an archive
// must hold a single ROM.
RomCheck checkRom(const std::filesystem::path& path, std::string_view key, std::string_view member = {});

// The same for a ROM already read from path (the dialog reads it once for
// the marks); the image is kept in the verdict unless it is refused.
RomCheck checkRomImage(rom::RomImage image, const std::filesystem::path& path, std::string_view key);

}  // namespace quorvantis::play
