// The document tree on disk: NES/, SNES/ and "RTF Lists/" hold exactly the
// catalogue's sheets, and every sheet passes the sheet checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"
#include "sheets/sheet_checker.h"

namespace {

namespace fs = std::filesystem;
using quorvantis::Catalogue;
using quorvantis::CatalogueEntry;
using quorvantis::Platform;

// The source directory given to the build; both path helpers work relative to it.
const fs::path kRoot = QUORVANTIS_SOURCE_DIR;

// The stored document path, backslashes and all, of a file below the root.
std::string documentPath(const fs::path& file) {
    // The catalogue stores paths with backslashes, so the relative path is taken in generic form
    // with '/' and then flipped. This lets it be looked up in the owners map by string.
    std::string path = fs::relative(file, kRoot).generic_string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The inverse of documentPath: backslashes become '/' so the stored path opens on the filesystem
// below kRoot.
fs::path fileOf(const CatalogueEntry& entry) {
    std::string path(entry.documentPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    return kRoot / path;
}

TEST(SheetTreeTest, EveryFileBelongsToExactlyOneEntry) {
    // Counts catalogue entries per stored path; a count above one means two entries claim the same
    // file.
    std::map<std::string, int> owners;
    for (const CatalogueEntry& entry : Catalogue::instance().entries()) ++owners[std::string(entry.documentPath)];
    std::size_t files = 0;
    for (const char* top : {"NES", "SNES", "RTF Lists"}) {
        ASSERT_TRUE(fs::is_directory(kRoot / top)) << top;
        for (const auto& item : fs::recursive_directory_iterator(kRoot / top)) {
            if (!item.is_regular_file()) continue;
            ++files;
            const auto it = owners.find(documentPath(item.path()));
            EXPECT_TRUE(it != owners.end() && it->second == 1)
                << documentPath(item.path()) << " is owned by " << (it == owners.end() ? 0 : it->second) << " entries";
        }
    }
    // Every file must be owned by exactly one entry, and the counts must match. Together these
    // mean every entry points at a distinct file in the three folders.
    EXPECT_EQ(files, Catalogue::instance().entries().size());
}

TEST(SheetTreeTest, EveryEntryFileExistsAndPassesTheChecker) {
    for (const CatalogueEntry& entry : Catalogue::instance().entries()) {
        // Binary mode, so the checker sees the bytes unchanged, "\r\n" line ends included.
        std::ifstream in(fileOf(entry), std::ios::binary);
        ASSERT_TRUE(in) << entry.key << ": " << fileOf(entry);
        const std::string rtf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const auto& issue : quorvantis::sheets::checkSheet(quorvantis::rtf::parse(rtf), entry.platform))
            ADD_FAILURE() << entry.key << ": paragraph " << issue.paragraph << ": " << issue.message;
    }
}

}  // namespace
