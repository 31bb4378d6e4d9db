// Whole-file reading and writing: a written file appears whole, a planted
// symbolic link is replaced rather than followed, a failed write leaves no
// temporary file, and reading refuses what is not a bounded regular file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sheets/file_io.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

namespace fs = std::filesystem;
using quorvantis::sheets::readFileBounded;
using quorvantis::sheets::writeFileWhole;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        dir_ = fs::path(::testing::TempDir()) / ("quorvantis-file-io-" + std::to_string(device()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // The names in the test folder, for spotting a temporary file left behind.
    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder)) found.push_back(item.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    static void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    fs::path dir_;
};

TEST_F(FileIoTest, WritesAndReadsBackWholeFiles) {
    const fs::path file = dir_ / "sheet.rtf";
    const std::string bytes("{\\rtf1\r\n\0\xB7 end\r\n", 16);
    ASSERT_EQ(writeFileWhole(file, bytes), std::nullopt);
    const auto read = readFileBounded(file, 1024);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.bytes, bytes);

    // Overwriting with less leaves exactly the new bytes, and nothing else in the folder.
    ASSERT_EQ(writeFileWhole(file, "short"), std::nullopt);
    EXPECT_EQ(readFileBounded(file, 1024).bytes, "short");
    ASSERT_EQ(writeFileWhole(dir_ / "empty", ""), std::nullopt);
    EXPECT_TRUE(readFileBounded(dir_ / "empty", 0).ok());
    EXPECT_EQ(names(dir_), (std::vector<std::string>{"empty", "sheet.rtf"}));

    // A file of exactly the limit is read; one byte more is refused.
    EXPECT_TRUE(readFileBounded(file, 5).ok());
    const auto over = readFileBounded(file, 4);
    EXPECT_FALSE(over.ok());
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_NE(over.error.find(file.string()), std::string::npos) << over.error;
    EXPECT_NE(over.error.find("limit of 4 bytes"), std::string::npos) << over.error;
}

#if defined(__unix__) || defined(__APPLE__)

TEST_F(FileIoTest, ASymbolicLinkAtTheTargetIsReplacedNotFollowed) {
    const fs::path victim = dir_ / "victim";
    put(victim, "keep me");
    const fs::path target = dir_ / "export.cht";
    fs::create_symlink(victim, target);
    ASSERT_EQ(writeFileWhole(target, "cheats"), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(readFileBounded(target, 100).bytes, "cheats");
    EXPECT_EQ(readFileBounded(victim, 100).bytes, "keep me");
}

TEST_F(FileIoTest, AFailedWriteNamesTheFileAndLeavesNoTemporaryFile) {
    // The target is a folder: the temporary file is written, the rename fails.
    const fs::path folderTarget = dir_ / "taken";
    fs::create_directories(folderTarget / "inside");
    auto error = writeFileWhole(folderTarget, "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, folderTarget);
    EXPECT_EQ(error->error, EISDIR);
    EXPECT_EQ(error->message(), "cannot write " + folderTarget.string() + ": " + error->cause);
    EXPECT_EQ(names(dir_), std::vector<std::string>{"taken"});

    // A folder that does not exist.
    error = writeFileWhole(dir_ / "missing" / "file", "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error, ENOENT);
    EXPECT_EQ(error->cause, "No such file or directory");

    // A folder without write permission (root may write anyway, so only as a user).
    if (::geteuid() != 0) {
        const fs::path locked = dir_ / "locked";
        fs::create_directories(locked);
        put(locked / "file", "old");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        error = writeFileWhole(locked / "file", "new");
        fs::permissions(locked, fs::perms::owner_all);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->cause, "Permission denied") << error->message();
        EXPECT_EQ(names(locked), std::vector<std::string>{"file"});
        EXPECT_EQ(readFileBounded(locked / "file", 100).bytes, "old");
    }
}

// A replaced file keeps its permission bits; one that may not be written is
// refused with the file named, as an editor refuses it, and left as it was.
// The refused files have no write bit at all, which refuses them to root too
// (the system would let root write them), so the test shows the refusal
// whoever runs it.
TEST_F(FileIoTest, AReplacedFileKeepsItsPermissionsAndAWriteProtectedOneIsRefused) {
    struct Case {
        fs::perms before;
        bool refused;
    };
    using P = fs::perms;
    const Case cases[] = {
        {P::owner_read | P::owner_write, false},
        {P::owner_read | P::owner_write | P::group_read | P::others_read, false},
        {P::owner_all | P::group_read | P::group_exec, false},
        {P::owner_read | P::group_read | P::others_read, true},
        {P::none, true},
    };
    const ::mode_t mask = ::umask(0077);  // a new file would get 0600
    for (const Case& c : cases) {
        const fs::path file = dir_ / "kept.cht";
        put(file, "old");
        fs::permissions(file, c.before);
        const auto error = writeFileWhole(file, "new");
        EXPECT_EQ(error.has_value(), c.refused) << static_cast<int>(c.before);
        if (error) {
            EXPECT_EQ(error->error, EACCES);
            EXPECT_EQ(error->message(), "cannot write " + file.string() + ": Permission denied");
        }
        EXPECT_EQ(fs::status(file).permissions(), c.before);
        fs::permissions(file, P::owner_read | P::owner_write);
        EXPECT_EQ(readFileBounded(file, 100).bytes, c.refused ? "old" : "new");
        EXPECT_EQ(names(dir_), std::vector<std::string>{"kept.cht"});  // no temporary file left
        fs::remove(file);
    }
    // A new file gets what the umask leaves.
    ASSERT_EQ(writeFileWhole(dir_ / "new.cht", "x"), std::nullopt);
    EXPECT_EQ(fs::status(dir_ / "new.cht").permissions(), P::owner_read | P::owner_write);
    ::umask(mask);
}

TEST_F(FileIoTest, FoldersMadeForAWriteAreTakenAwayAgain) {
    using quorvantis::sheets::createFolders;
    using quorvantis::sheets::removeFolders;
    std::vector<fs::path> created;
    fs::create_directories(dir_ / "there");
    ASSERT_EQ(createFolders(dir_ / "there" / "a" / "b", created), std::nullopt);
    ASSERT_EQ(createFolders(dir_ / "there" / "a" / "c", created), std::nullopt);
    ASSERT_EQ(createFolders(dir_ / "there", created), std::nullopt);  // nothing to make
    EXPECT_EQ(created, (std::vector<fs::path>{dir_ / "there" / "a", dir_ / "there" / "a" / "b",
                                              dir_ / "there" / "a" / "c"}));

    // Below a file no folder can be made; what this call made is gone again.
    put(dir_ / "there" / "a" / "file", "x");
    const auto failed = createFolders(dir_ / "there" / "a" / "file" / "d", created);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->path, dir_ / "there" / "a" / "file" / "d");
    EXPECT_EQ(created.size(), 3u);

    // A folder that holds something stays.
    removeFolders(created);
    EXPECT_TRUE(fs::exists(dir_ / "there" / "a" / "file"));
    EXPECT_FALSE(fs::exists(dir_ / "there" / "a" / "b"));
    EXPECT_FALSE(fs::exists(dir_ / "there" / "a" / "c"));
    fs::remove(dir_ / "there" / "a" / "file");
    removeFolders(created);
    EXPECT_EQ(names(dir_), std::vector<std::string>{"there"});
}

TEST_F(FileIoTest, ReadingRefusesWhatIsNotABoundedRegularFile) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = dir_ / "big";
    put(big, std::string(2048, 'x'));
    struct Case {
        fs::path path;
        const char* cause;
    };
    const Case cases[] = {
        {dir_ / "absent", "No such file or directory"},
        {dir_, "a folder"},
        {fifo, "not a regular file"},  // returns at once instead of waiting for a writer
        {big, "larger than the limit of 1024 bytes"},
    };
    for (const Case& c : cases) {
        const auto read = readFileBounded(c.path, 1024);
        EXPECT_FALSE(read.ok()) << c.path;
        EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.cause), std::string::npos) << read.error;
    }
}

#endif

}  // namespace
