// The document tree is compiled in byte for byte, and every file of it belongs
// to exactly one catalogue entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/tables.h"

namespace quorvantis {
namespace {

namespace fs = std::filesystem;

// Turns backslashes into forward slashes, so catalogue paths can be joined onto the source root
// and compared with generic_string() paths; for example "NES\\a.rtf" becomes "NES/a.rtf".
std::string slashed(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Binary mode keeps CR LF pairs byte for byte, and a file that cannot be opened reads as an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CompiledInDocuments, EveryEntryCarriesItsFileByteForByte) {
    const fs::path root = QUORVANTIS_SOURCE_DIR;
    for (const auto& e : Catalogue::instance().entries()) {
        SCOPED_TRACE(std::string(e.key));
        const fs::path file = root / slashed(e.documentPath);
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        // Without this check, an empty compiled document would still equal an empty file on disk.
        ASSERT_FALSE(e.document.empty());
        EXPECT_TRUE(e.document == readFile(file)) << "compiled-in bytes differ from " << file;
        EXPECT_TRUE(e.document.starts_with("{\\rtf1"));
        EXPECT_TRUE(e.document.ends_with("\\par }\r\n"));
    }
}

TEST(CompiledInDocuments, EveryFileOfTheTreeHasExactlyOneEntry) {
    std::map<std::string, int> owners;
    // Counts how many entries name each path; a path named twice gets 2 and fails the loop at the
    // end.
    for (const auto& e : Catalogue::instance().entries()) ++owners[slashed(e.documentPath)];
    const fs::path root = QUORVANTIS_SOURCE_DIR;
    int files = 0;
    for (const char* top : {"NES", "SNES", "RTF Lists"}) {
        for (const auto& f : fs::recursive_directory_iterator(root / top)) {
            if (!f.is_regular_file()) continue;
            ++files;
            const std::string rel = fs::relative(f.path(), root).generic_string();
            // operator[] inserts 0 for a file that no entry names, so an unowned file fails here
            // and again in the loop below.
            EXPECT_EQ(owners[rel], 1) << rel;
        }
    }
    // The tree on disk and the embedded table must both hold 780 files, so adding or removing a
    // document means changing both numbers.
    EXPECT_EQ(files, 780);
    EXPECT_EQ(tables::embeddedDocuments().size(), 780u);
    for (const auto& [path, count] : owners) EXPECT_EQ(count, 1) << path;
}

}  // namespace
}  // namespace quorvantis
