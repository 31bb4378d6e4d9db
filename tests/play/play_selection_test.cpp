// The Play dialog's state without a window: ticking rows and the choices
// that exclude each other, own codes, the ROM the codes are checked
// against, and what Play and Export would take. Synthetic ROMs only.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "play/play_selection.h"

namespace {

using quorvantis::Platform;
using quorvantis::play::PlaySelection;
namespace rom = quorvantis::rom;
namespace fs = std::filesystem;

using Ids = std::vector<std::string>;

// A NES ROM of 32 KiB PRG and 8 KiB CHR (mapper 0) with the given bytes at
// CPU addresses of $8000-$FFFF, zero elsewhere, written to a file of its own.
class RomFile {
public:
    RomFile(const std::string& name, const std::map<int, unsigned char>& bytes)
        : folder_(fs::temp_directory_path() /
                  ("quorvantis-play-selection-" + std::to_string(::getpid()) + "-" + std::to_string(count_++))),
          path_(folder_ / name) {
        fs::create_directories(folder_);
        std::string image(16 + 0x8000 + 0x2000, '\0');
        image.replace(0, 6, std::string("NES\x1A\x02\x01", 6));
        for (const auto& [address, value] : bytes) image[16 + std::size_t(address - 0x8000)] = char(value);
        std::ofstream(path_, std::ios::binary) << image;
    }
    ~RomFile() { fs::remove_all(folder_); }
    const fs::path& path() const { return path_; }

private:
    static inline int count_ = 0;
    fs::path folder_;
    fs::path path_;
};

std::size_t rowOf(const PlaySelection& selection, const std::string& id) {
    for (std::size_t i = 0; i < selection.rows().size(); ++i)
        if (selection.rows()[i].cheat.id == id) return i;
    ADD_FAILURE() << "no row " << id;
    return selection.rows().size();
}

// Ticks (+id) and unticks (-id) rows in turn.
void apply(PlaySelection& selection, const Ids& steps) {
    for (const std::string& step : steps) selection.setChecked(rowOf(selection, step.substr(1)), step[0] == '+');
}

TEST(PlaySelection, ReadsTheSheetsCheatsAndChoosesTheEntryAskedFor) {
    PlaySelection selection("nes1942");
    ASSERT_TRUE(selection.codesUsable());
    EXPECT_EQ(selection.platform(), Platform::NES);
    EXPECT_EQ(selection.title(), "1942");
    ASSERT_FALSE(selection.rows().empty());
    EXPECT_EQ(selection.rows().front().cheat.id, "1");
    EXPECT_TRUE(selection.checkedIds().empty());
    EXPECT_FALSE(selection.chooseEntry(-1));
    EXPECT_FALSE(selection.chooseEntry(100000)) << "a paragraph that is no entry line";

    // Every entry's paragraph chooses that entry's first row, ticked.
    for (const quorvantis::sheets::SheetItem& item : selection.sheet().items) {
        const auto* entry = std::get_if<quorvantis::sheets::CodeEntry>(&item);
        if (!entry) continue;
        PlaySelection fresh("nes1942");
        const auto row = fresh.chooseEntry(entry->paragraph);
        ASSERT_TRUE(row) << entry->number;
        EXPECT_EQ(fresh.rows()[*row].cheat.number, entry->number);
        EXPECT_EQ(fresh.checkedIds(), Ids({fresh.rows()[*row].cheat.id}));
    }

    PlaySelection unknown("nesNoSuchGame");
    EXPECT_TRUE(unknown.rows().empty());
    EXPECT_TRUE(unknown.title().empty());
}

TEST(PlaySelection, ChoicesOfASplitSetExcludeEachOtherAndOtherRowsDoNot) {
    struct Case {
        const char* key;
        Ids steps;
        Ids checked;
    };
    // Entry 10 of Ninja Gaiden is split into three choices that patch one byte.
    const Case cases[] = {
        {"nesNinjaGaiden", {"+10.1"}, {"10.1"}},
        {"nesNinjaGaiden", {"+10.1", "+10.3"}, {"10.3"}},
        {"nesNinjaGaiden", {"+10.1", "+10.3", "+10.2", "-10.2"}, {}},
        {"nesNinjaGaiden", {"+1", "+10.2", "+2", "+10.1"}, {"1", "2", "10.1"}},
        {"nes1942", {"+2", "+3", "+11"}, {"2", "3", "11"}},
        {"nes1942", {"+2", "-2", "-2"}, {}},
    };
    for (const Case& c : cases) {
        PlaySelection selection(c.key);
        apply(selection, c.steps);
        EXPECT_EQ(selection.checkedIds(), c.checked) << c.key << " after " << c.steps.size() << " steps";
    }

    // What changed, for the view to follow: the row itself, then the sibling unticked.
    PlaySelection ninja("nesNinjaGaiden");
    const std::size_t first = rowOf(ninja, "10.1"), third = rowOf(ninja, "10.3");
    EXPECT_EQ(ninja.setChecked(first, true), std::vector<std::size_t>({first}));
    EXPECT_EQ(ninja.setChecked(third, true), std::vector<std::size_t>({third, first}));
    EXPECT_EQ(ninja.setChecked(third, true), std::vector<std::size_t>()) << "ticked already";
}

TEST(PlaySelection, OwnCodesDecodeOrAreRefusedByName) {
    struct Case {
        const char* typed;
        Ids rows;  // ticked
        std::size_t valid;  // own codes that decode
        const char* refusal;  // empty: Play and Export take them
    };
    const Case cases[] = {
        {"", {}, 0, ""},
        {"sxiopo", {"1"}, 1, ""},
        {"SXIOPO, SXIOPB; C2C1-CF6F", {}, 1, "Correct or remove your own code SXIOPB ("},
        {" SXIOPO+AAEAULPA ", {}, 2, ""},
        // Entries 2 and 3 both patch $B7DE with different values.
        {"", {"2", "3"}, 0, "2 (IESUTYZA) and 3 (AESUTYZE) patch $B7DE with different values: choose one."},
    };
    for (const Case& c : cases) {
        PlaySelection selection("nes1942");
        for (const std::string& id : c.rows) selection.setChecked(rowOf(selection, id), true);
        selection.setOwnCodes(c.typed);
        std::size_t valid = 0;
        for (const auto& code : selection.ownCodes()) valid += bool(code.decoded);
        EXPECT_EQ(valid, c.valid) << c.typed;
        EXPECT_EQ(selection.ownCodesValid(), valid == selection.ownCodes().size()) << c.typed;
        EXPECT_EQ(selection.switchedOn(), c.rows.size() + c.valid) << c.typed;
        const auto chosen = selection.chosen();
        if (*c.refusal) {
            ASSERT_FALSE(chosen) << c.typed;
            EXPECT_EQ(chosen.error().message.rfind(c.refusal, 0), 0u) << chosen.error().message;
            continue;
        }
        ASSERT_TRUE(chosen) << chosen.error().message;
        // Every cheat of the sheet and the own codes, the chosen ones enabled.
        EXPECT_EQ(chosen->cheats.size(), selection.rows().size() + c.valid);
        EXPECT_EQ(chosen->enabled, c.rows.size() + c.valid);
        for (std::size_t i = 0; i < selection.rows().size(); ++i)
            EXPECT_EQ(chosen->cheats[i].enabled, selection.rows()[i].checked) << chosen->cheats[i].id;
    }
    // An own code that patches the byte of a ticked row with another value
    // (entry 3 is AESUTYZE, $B7DE = $08) is named with it and not counted;
    // unticking the row makes it count.
    PlaySelection clashing("nes1942");
    const std::size_t three = rowOf(clashing, "3");
    clashing.setChecked(three, true);
    clashing.setOwnCodes("SXIOPO IESUTYZA");
    ASSERT_EQ(clashing.ownCodes().size(), 2u);
    EXPECT_EQ(clashing.ownCodes()[0].clashesWith, "");
    EXPECT_EQ(clashing.ownCodes()[1].clashesWith, "3 (AESUTYZE)");
    EXPECT_EQ(clashing.switchedOn(), 2u) << "entry 3 and SXIOPO";
    EXPECT_FALSE(clashing.chosen());
    clashing.setChecked(three, false);
    EXPECT_EQ(clashing.ownCodes()[1].clashesWith, "");
    EXPECT_EQ(clashing.switchedOn(), 2u) << "both own codes";
    ASSERT_TRUE(clashing.chosen());

    // Both wrong codes are named, each with its fault.
    PlaySelection selection("nes1942");
    selection.setOwnCodes("SXIOPB C2C1-CF6F");
    const std::string message = selection.chosen().error().message;
    EXPECT_NE(message.find("SXIOPB ("), std::string::npos) << message;
    EXPECT_NE(message.find(", C2C1-CF6F ("), std::string::npos) << message;
}

TEST(PlaySelection, TheRomMarksEveryCodeAndIsNeededToPlay) {
    PlaySelection selection("nes1942");
    selection.setChecked(rowOf(selection, "1"), true);
    selection.setOwnCodes("SXIOPO");
    EXPECT_EQ(selection.playRequest().error().message, "Choose the game's ROM file first.");
    EXPECT_EQ(selection.rowFit(0).fit, rom::Fit::Unchecked) << "no ROM, no verdicts";
    EXPECT_FALSE(selection.ownCodes().front().fit);

    // PASIOALE (entry 1) is $D851 = $09 if $03: the compare byte stands in this ROM.
    const RomFile good("1942 (Japan, USA).nes", {{0xD851, 0x03}});
    ASSERT_TRUE(selection.readRom(good.path()));
    ASSERT_TRUE(selection.hasRom());
    EXPECT_EQ(selection.rowFit(rowOf(selection, "1")).fit, rom::Fit::Fits);
    const auto misfit = selection.rowFit(rowOf(selection, "11"));
    EXPECT_EQ(misfit.fit, rom::Fit::DoesNotFit);
    EXPECT_FALSE(misfit.misfits.empty());
    for (const auto& row : selection.rows()) EXPECT_EQ(row.fits.size(), row.cheat.codes.size()) << row.cheat.id;
    EXPECT_TRUE(selection.ownCodes().front().fit) << "own codes are checked too";
    EXPECT_NE(selection.romSummary().find("checkable code"), std::string::npos) << selection.romSummary();
    const auto request = selection.playRequest();
    ASSERT_TRUE(request) << request.error().message;
    EXPECT_EQ(request->rom, good.path());
    EXPECT_EQ(request->platform, Platform::NES);
    EXPECT_EQ(request->cheats.size(), selection.rows().size() + 1);

    // A file that is no ROM, and a ROM of the other console, are no ROM.
    struct Bad {
        fs::path path;
        const char* says;
    };
    const fs::path missing = good.path().string() + ".missing";
    std::string snes(0x8000, '\xFF');
    const fs::path snesPath = fs::temp_directory_path() / "quorvantis-play-selection-game.sfc";
    std::ofstream(snesPath, std::ios::binary) << snes;
    for (const Bad& bad : {Bad{missing, ""}, Bad{snesPath, "1942's codes are for the NES."}}) {
        const auto read = selection.readRom(bad.path);
        ASSERT_FALSE(read) << bad.path;
        EXPECT_FALSE(selection.hasRom());
        EXPECT_NE(read.error().message.find(bad.says), std::string::npos) << read.error().message;
        EXPECT_EQ(selection.playRequest().error().message, read.error().message);
        EXPECT_EQ(selection.rowFit(0).fit, rom::Fit::Unchecked);
        EXPECT_FALSE(selection.ownCodes().front().fit);
        EXPECT_TRUE(selection.romSummary().empty());
    }
    fs::remove(snesPath);

    // A ROM of another game says so.
    const RomFile other("Mega Man 2 (USA).nes", {});
    ASSERT_TRUE(selection.readRom(other.path()));
    EXPECT_EQ(selection.romSummary().rfind("By its name this is Mega Man 2 (USA), not 1942: its codes will not work. ", 0),
              0u)
        << selection.romSummary();
    ASSERT_NE(selection.romCheck(), nullptr);
    EXPECT_TRUE(selection.romCheck()->needsConsent());
    // An empty path lets the ROM go.
    ASSERT_TRUE(selection.readRom({}));
    EXPECT_FALSE(selection.hasRom());
    EXPECT_EQ(selection.playRequest().error().message, "Choose the game's ROM file first.");
}

}  // namespace
