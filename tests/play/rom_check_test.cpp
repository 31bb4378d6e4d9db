// The one check of a ROM before playing: synthetic images whose checksums are
// made those of known releases, other consoles' images and files that are no
// ROM, each against a sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "play/rom_check.h"
#include "rom_images.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using play::RomVerdict;
using rom_test::Bytes;

// A 256 KiB NES image (mapper 1, no CHR) whose content has the given CRC-32.
Bytes nesWithCrc(std::uint32_t crc) {
    // The image is built first and its checksum forged afterwards, so the forged value is what
    // checkRom computes.
    Bytes b = rom_test::inesImage(16, 0, 1);
    rom_test::forgeCrc(b, crc, 16);
    return b;
}

// The folder name carries the process id so test processes running side by side do not share it;
// it is removed after each test.
class RomCheck : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quorvantis-rom-check-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Writes the bytes under the given name and returns that path, since the check also reads the
    // file name.
    fs::path file(const std::string& name, const std::string& bytes) {
        test::put(folder_ / name, bytes);
        return folder_ / name;
    }
    fs::path folder_;
};

// Each case writes a file and checks verdict, message, other key, whether an image is kept, and
// the playable and consent flags; "@" in a message stands for the file's path.
TEST_F(RomCheck, NamesTheVerdictInOneLine) {
    struct Case {
        const char* what;
        std::string key, name, bytes;
        RomVerdict verdict;
        std::string message;  // the line, after the file's path where it starts with one
        // Empty unless the verdict is OtherGame, where it holds the sheet key of the game found.
        std::string otherKey = {};
    };
    // These bytes carry no forged checksum: with a game's name as file name they give OtherGame by
    // name, and under homebrew.nes they give UnknownGame.
    const std::string zeros = rom_test::text(rom_test::inesImage(2, 1));
    // Exactly 0x4000 bytes ending in CRLF, so only its content, not its size, marks it as text.
    const std::string textFile = std::string(0x4000 - 2, 'a') + "\r\n";
    const Case cases[] = {
        {"the release the codes were made for", "nesMegaMan2", "mm2.nes", rom_test::text(nesWithCrc(0x0FCFC04D)),
         RomVerdict::ThisGame, "Mega Man 2 (USA), the release the codes were made for (by checksum)"},
        {"another release of the game", "nesMegaMan2", "mm2.nes", rom_test::text(nesWithCrc(0xA6638CBA)),
         RomVerdict::ThisGame, "Mega Man 2 (Europe), not the release the codes were made for (by checksum)"},
        {"another game by checksum", "nesMegaMan2", "ng.nes", rom_test::text(nesWithCrc(0x7C4A72D8)),
         RomVerdict::OtherGame, "this is Ninja Gaiden (USA), not Mega Man 2: its codes will not work",
         "nesNinjaGaiden"},
        {"another game by name", "nesMegaMan2", "Ninja Gaiden (USA).nes", zeros, RomVerdict::OtherGame,
         "by its name this is Ninja Gaiden (USA), not Mega Man 2: its codes will not work", "nesNinjaGaiden"},
        {"a ROM no game is known for", "nesMegaMan2", "homebrew.nes", zeros, RomVerdict::UnknownGame,
         "no game is known for @ (a hack or a translation?): Mega Man 2's codes may not work on it"},
        {"a SNES ROM for a NES sheet", "nesMegaMan2", "game.sfc",
         rom_test::text(rom_test::snesImage(0x80000, rom_test::Mapping::LoROM)), RomVerdict::Refused,
         "@ is a SNES ROM; Mega Man 2's codes are for the NES"},
        {"a NES ROM for a SNES sheet", "snsSuperMetroid", "game.nes", zeros, RomVerdict::Refused,
         "@ is a NES ROM; Super Metroid's codes are for the SNES"},
        {"a text file of a ROM's size", "nesMegaMan2", "notes.nes", textFile, RomVerdict::Refused,
         "@: a text file, not a ROM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = file(c.name, c.bytes);
        const play::RomCheck check = play::checkRom(path, c.key);
        std::string expected = c.message;
        // Only the first "@" is replaced.
        if (const std::size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path.string());
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.message, expected);
        EXPECT_EQ(check.otherKey, c.otherKey);
        // An image is kept for every verdict but Refused; only ThisGame and UnknownGame may be
        // played, and only OtherGame asks for consent.
        EXPECT_EQ(check.image.has_value(), c.verdict != RomVerdict::Refused);
        EXPECT_EQ(check.playable(), c.verdict == RomVerdict::ThisGame || c.verdict == RomVerdict::UnknownGame);
        EXPECT_EQ(check.needsConsent(), c.verdict == RomVerdict::OtherGame);
    }
}

TEST_F(RomCheck, RefusesWhatIsNoRomWithTheReadersFault) {
    // A file too small to be a ROM, a folder with a .nes name, a missing file and an empty path:
    // each is refused with a one-line message naming its path when it has one.
    const fs::path small = file("small.nes", "just a few words\n");
    const fs::path folder = folder_ / "folder.nes";
    fs::create_directories(folder);
    for (const fs::path& path : {small, folder, folder_ / "missing.nes", fs::path()}) {
        SCOPED_TRACE(path.string());
        const play::RomCheck check = play::checkRom(path, "nesMegaMan2");
        EXPECT_EQ(check.verdict, RomVerdict::Refused);
        EXPECT_FALSE(check.image);
        EXPECT_EQ(check.message.find('\n'), std::string::npos);
        if (!path.empty()) {
            EXPECT_NE(check.message.find(path.string()), std::string::npos) << check.message;
        }
    }
}

// checkRomImage gives the same verdict on an image already read and keeps its content; a sheet key
// no game has is refused.
TEST_F(RomCheck, TakesAnImageAlreadyReadAndRefusesAnUnknownSheet) {
    const fs::path path = file("mm2.nes", rom_test::text(nesWithCrc(0x0FCFC04D)));
    Result<rom::RomImage> image = rom::readRom(path);
    ASSERT_TRUE(image);
    const play::RomCheck check = play::checkRomImage(*image, path, "nesMegaMan2");
    EXPECT_EQ(check.verdict, RomVerdict::ThisGame);
    ASSERT_TRUE(check.image);
    EXPECT_EQ(check.image->content, image->content);
    EXPECT_EQ(check.identification.releaseName(), "Mega Man 2 (USA)");
    EXPECT_EQ(play::checkRom(path, "nesNoSuchGame").verdict, RomVerdict::Refused);
}

}  // namespace
