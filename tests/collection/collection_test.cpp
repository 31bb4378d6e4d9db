// Scanning a collection: the folder walk (links, loops, FIFOs), the rows of
// plain ROMs and archives against what identification and the code check
// say, ordering and stopping, and the file that remembers the folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "archive_images.h"
#include "collection/folder_walk.h"
#include "collection/remembered_folders.h"
#include "collection/scan.h"
#include "genie/genie.h"
#include "rom/code_check.h"
#include "rom/rom_image.h"
#include "rom_images.h"
#include "sheets/sheet_model.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using archive_test::Kind;
using rom_test::Bytes;
using rom_test::image1942;


// Each test gets a fresh folder under the test temp directory; the random suffix keeps runs from
// sharing one.
class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("quorvantis-collection-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }
    // Writes bytes at a path relative to the test folder and makes its parent folders first, so
    // nested names such as "a/inner/other.nes" work.
    fs::path put(const std::string& name, const Bytes& bytes) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        archive_test::writeFile(p, bytes);
        return p;
    }
    // Collects rows in the order the callback receives them and keeps the totals in totals_ for
    // later checks.
    std::vector<collection::ScanRow> scan(const collection::ScanOptions& options = {}) {
        std::vector<collection::ScanRow> rows;
        const std::vector<fs::path> paths{dir_};
        totals_ = collection::scanPaths(paths, options, [&](collection::ScanRow&& row) { rows.push_back(std::move(row)); });
        return rows;
    }
    fs::path dir_;
    collection::ScanTotals totals_;
};

TEST_F(CollectionTest, WalkTakesEveryFileOnceThroughLinksAndLoopsAndNeverOpensAFifo) {
    put("b/game.nes", image1942());
    put("a/inner/other.nes", image1942());
    // The link points back at the root, so a walk that followed it would never end.
    fs::create_directory_symlink(dir_, dir_ / "a/inner/up");  // a loop
    // A second way to reach b, yet game.nes must still be reported only once.
    fs::create_directory_symlink(dir_ / "b", dir_ / "c-link-to-b");  // b again
    fs::create_symlink(dir_ / "nowhere", dir_ / "d-dangling.nes");
    // A FIFO named like a ROM: it must be reported as a fault without being opened.
    ASSERT_EQ(::mkfifo((dir_ / "e-pipe.nes").c_str(), 0600), 0);

    std::vector<std::string> seen;
    const std::vector<fs::path> paths{dir_};
    collection::walkFolders(paths, [&](collection::WalkItem&& item) {
        seen.push_back(fs::relative(item.path, dir_).string() + (item.fault.empty() ? "" : " | " + item.fault));
        return true;
    });
    // The link entries themselves produce no item; faults follow their path after " | ", and items
    // come in name order.
    EXPECT_EQ(seen, (std::vector<std::string>{"a/inner/other.nes", "b/game.nes", "d-dangling.nes | a link that leads nowhere",
                                              "e-pipe.nes | not a regular file (a FIFO)"}));
}

TEST_F(CollectionTest, RowsOfPlainFilesAndArchivesAgreeWithIdentificationAndTheCodeCheck) {
    const Bytes known = image1942();
    Bytes unknown = rom_test::inesImage(2, 1);
    // Changing one byte of a plain iNES image leaves a ROM that identification reports as unknown.
    unknown[100] = 0x42;
    put("1/1942.nes", known);
    put("2/pack.zip", archive_test::makeArchive(Kind::Zip, {{"readme.txt", {'h', 'i'}},
                                                           {"one/1942 copy.nes", known},
                                                           {"hack.nes", unknown},
                                                           {"broken.nes", {'n', 'o'}}}));
    put("3/solid.7z", archive_test::makeArchive(Kind::SevenZip, {{"a.nes", unknown}, {"b.nes", known}}));
    Bytes truncated = archive_test::makeArchive(Kind::Zip, {{"x.nes", known}});
    // Halving the archive gives one fault row for the whole file, with an empty member.
    truncated.resize(truncated.size() / 2);
    put("4/truncated.zip", truncated);
    put("5/notes.txt", {'n', 'o', 't', 'e', 's'});
    // notes.txt is skipped entirely, but text.nes is read because of its extension and becomes a
    // fault.
    put("5/text.nes", {'t', 'e', 'x', 't'});

    const auto rows = scan();
    std::vector<std::string> shown;
    // A plain file's member is empty, which is why its line shows a double space.
    for (const auto& r : rows)
        shown.push_back(fs::relative(r.file, dir_).string() + " " + r.member + " " +
                        (r.isRom() ? r.key + " " + r.release : "fault"));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "1/1942.nes  nes1942 1942 (Japan, USA) (En)",
                         "2/pack.zip one/1942 copy.nes nes1942 1942 (Japan, USA) (En)",
                         "2/pack.zip hack.nes  unknown",
                         "2/pack.zip broken.nes fault",
                         "3/solid.7z a.nes  unknown",
                         "3/solid.7z b.nes nes1942 1942 (Japan, USA) (En)",
                         "4/truncated.zip  fault",
                         "5/text.nes  fault",
                     }));
    // files: 1942.nes, pack.zip, solid.7z, truncated.zip, text.nes; roms: the five .nes images
    // that were read; identified: the three copies of 1942; faults: broken.nes, truncated.zip,
    // text.nes; readme.txt gives no row.
    EXPECT_EQ(totals_.files, 5u);  // notes.txt is passed over
    EXPECT_EQ(totals_.roms, 5u);
    EXPECT_EQ(totals_.identified, 3u);
    EXPECT_EQ(totals_.faults, 3u);

    // A known row carries what `rom` says of the file: how, made-for, and the
    // code check's counts and summary.
    const auto image = rom::readRom(dir_ / "1/1942.nes");
    ASSERT_TRUE(image);
    const sheets::Sheet* sheet = sheets::compiledSheet("nes1942");
    // Runs the code check directly on the same ROM, so the row's counts and summary can be
    // compared with it.
    const rom::SheetCheck check = rom::checkSheet(*image, sheet->data, sheet->entry->platform);
    EXPECT_EQ(rows[0].console, genie::Console::NES);
    EXPECT_EQ(rows[0].title, "1942");
    EXPECT_EQ(rows[0].how, rom::MatchKind::Checksum);
    EXPECT_EQ(rows[0].madeFor, collection::MadeFor::Yes);
    EXPECT_EQ(rows[0].fits, check.fits);
    EXPECT_EQ(rows[0].doesNotFit, check.doesNotFit);
    EXPECT_EQ(rows[0].unchecked, check.unchecked);
    EXPECT_EQ(rows[0].summary, check.summary());
    EXPECT_GE(rows[0].fits, 1u);
    // rows[2] is hack.nes, which is unidentified, so it has no made-for verdict and no summary.
    EXPECT_EQ(rows[2].madeFor, collection::MadeFor::Unknown);
    EXPECT_EQ(rows[2].summary, "");
    // Faults name their cause, not the file (the row has it).
    EXPECT_EQ(rows[3].fault.find("broken.nes"), std::string::npos) << rows[3].fault;
    // rows[6] is truncated.zip.
    EXPECT_FALSE(rows[6].fault.empty());
}

TEST_F(CollectionTest, ManyJobsGiveTheSameRowsInTheSameOrderAndAStopEndsTheScan) {
    const Bytes known = image1942();
    for (int i = 0; i < 40; ++i) put("f" + std::to_string(100 + i) + ".nes", known);
    std::vector<std::string> one, four;
    // One job and four jobs must give the same rows in the same order.
    for (const auto& r : scan({.jobs = 1})) one.push_back(r.file.string());
    for (const auto& r : scan({.jobs = 4})) four.push_back(r.file.string());
    EXPECT_EQ(one.size(), 40u);
    EXPECT_EQ(one, four);

    std::stop_source stop;
    std::size_t rows = 0;
    const std::vector<fs::path> paths{dir_};
    // Unordered and on two jobs; the callback asks for a stop at the third row, and a count of
    // exactly 3 shows that no row arrives after the stop.
    const auto totals = collection::scanPaths(paths, {.jobs = 2, .ordered = false},
                                              [&](collection::ScanRow&&) {
                                                  if (++rows == 3) stop.request_stop();
                                              },
                                              {}, stop.get_token());
    EXPECT_TRUE(totals.stopped);
    EXPECT_EQ(rows, 3u);
}

TEST_F(CollectionTest, RememberedFoldersComeBackWholeAndABrokenFileIsToldNotTrusted) {
    const fs::path file = dir_ / "config/quorvantis/your-games.json";
    // A file that does not exist reads as success with an empty list.
    ASSERT_TRUE(collection::readRememberedFolders(file));
    EXPECT_TRUE(collection::readRememberedFolders(file)->empty());

    // The second folder holds a space and quotes, so the written JSON must escape them and read
    // them back unchanged.
    const std::vector<fs::path> folders{"/home/ann/Games/NES", "/media/usb/snes \"roms\""};
    ASSERT_TRUE(collection::writeRememberedFolders(file, folders));
    EXPECT_EQ(*collection::readRememberedFolders(file), folders);
    // After writing, the folder holds only the file itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // Not JSON, folders not an array, a top-level array, and an empty folder name: each is refused
    // with the same message.
    for (const std::string text : {"not json", "{\"folders\": 3}", "[]", "{\"folders\": [\"\"]}"}) {
        archive_test::writeFile(file, Bytes(text.begin(), text.end()));
        const auto read = collection::readRememberedFolders(file);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().message.find("not a list of folders"), std::string::npos) << read.error().message;
    }

    ::setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
    // An absolute XDG_CONFIG_HOME is used as the base.
    EXPECT_EQ(collection::rememberedFoldersFile(), dir_ / "xdg/quorvantis/your-games.json");
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    ::setenv("HOME", dir_.c_str(), 1);
    // A relative XDG_CONFIG_HOME is ignored and HOME/.config is used in its place.
    EXPECT_EQ(collection::rememberedFoldersFile(), dir_ / ".config/quorvantis/your-games.json");
}

}  // namespace
