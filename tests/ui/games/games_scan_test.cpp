// The Your Games scan apart from its window: its rows come to the UI thread
// in batches, a stop hands over what was found before its end, and deleting
// it mid-scan stops and joins its thread with nothing delivered afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive_images.h"
#include "rom_images.h"
#include "ui/games/games_scan.h"

namespace {

namespace fs = std::filesystem;
using quorvantis::collection::ScanRow;
using quorvantis::ui::GamesScan;

class GamesScanTest : public ::testing::Test {
protected:
    // `n` files of one unknown ROM (links, each read as a file of its own).
    void putRoms(int n) {
        const fs::path first = dir_ / "0000.nes";
        quorvantis::archive_test::writeFile(first, quorvantis::rom_test::inesImage(1, 1));
        for (int i = 1; i < n; ++i) fs::create_hard_link(first, dir_ / (std::to_string(10000 + i) + ".nes"));
    }
    // Connects `scan` to tallies of what it emits.
    void watch(GamesScan& scan) {
        QObject::connect(&scan, &GamesScan::rowsFound, &scan, [this](std::vector<ScanRow>& rows) {
            ++batches_;
            rows_ += rows.size();
        });
        QObject::connect(&scan, &GamesScan::finished, &scan, [this] { ++finished_; });
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_ = [] {
        fs::path d = fs::temp_directory_path() / ("games-scan-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    int batches_ = 0, finished_ = 0;
    std::size_t rows_ = 0;
};

TEST_F(GamesScanTest, EveryRowComesInBatchesAndTheEndOnce) {
    putRoms(300);
    GamesScan scan;
    watch(scan);
    scan.start({dir_});
    EXPECT_TRUE(scan.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished_ > 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows_, 300u);
    EXPECT_GE(batches_, 1);
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(scan.running());
    EXPECT_FALSE(scan.stopped());
    EXPECT_EQ(scan.totals().roms, 300u);
    EXPECT_EQ(scan.report({300, 0, 0}).text, "300 ROMs in 300 files: 0 identified, 300 unknown, 0 not usable");
}

TEST_F(GamesScanTest, AStopHandsOverTheRowsFoundAndEndsTheScanAtOnce) {
    putRoms(4000);
    GamesScan scan;
    watch(scan);
    scan.start({dir_});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows_ > 0; }, 20000));
    scan.stop();
    EXPECT_EQ(finished_, 1);  // before stop() returned
    EXPECT_FALSE(scan.running());
    EXPECT_TRUE(scan.stopped());
    EXPECT_LT(rows_, 4000u);
    EXPECT_EQ(rows_, scan.totals().roms);  // every row the scan made was handed over
    const std::size_t handed = rows_;
    QTest::qWait(50);
    EXPECT_EQ(rows_, handed);
    EXPECT_EQ(finished_, 1);
}

TEST_F(GamesScanTest, DeletedMidScanItJoinsItsThreadAndDeliversNothingMore) {
    putRoms(4000);
    auto scan = std::make_unique<GamesScan>();
    QObject receiver;
    QObject::connect(scan.get(), &GamesScan::rowsFound, &receiver, [this](std::vector<ScanRow>& rows) { rows_ += rows.size(); });
    scan->start({dir_});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows_ > 0; }, 20000));
    // Rows queued for it while it goes are dropped with it; the thread is
    // gone when the destructor returns, so the folder may go too.
    scan.reset();
    const std::size_t handed = rows_;
    EXPECT_LT(handed, 4000u);
    fs::remove_all(dir_);
    QTest::qWait(50);
    EXPECT_EQ(rows_, handed);
}

}  // namespace
