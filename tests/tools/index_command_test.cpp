/*
 * Runs the index command into a string stream and checks its output line by line. It expects 782
 * tab-separated "row" lines of seven fields, then 780 "entry" lines of nine fields. Some sample
 * lines are pinned at fixed positions and others are searched for anywhere in the text.
 */
#include "tools/index_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorvantis {
namespace {

// Cuts at every separator and keeps empty fields, so text ending in the separator yields a final
// empty part: "a\tb\t" gives {"a", "b", ""}.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0, end;
    while ((end = s.find(sep, start)) != std::string::npos) {
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

TEST(IndexCommand, PrintsEveryRowThenEveryEntry) {
    std::ostringstream out;
    ASSERT_EQ(runIndexCommand(out), 0);
    std::vector<std::string> lines = split(out.str(), '\n');
    // The last part is empty only when the output ends in '\n'; popping it leaves exactly one
    // element per printed line.
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    ASSERT_EQ(lines.size(), 782u + 780u);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto fields = split(lines[i], '\t');
        // Index 782 is the first entry line: rows occupy 0 to 781 and entries 782 to 1561.
        if (i < 782) {
            ASSERT_EQ(fields.size(), 7u) << lines[i];
            EXPECT_EQ(fields[0], "row");
        } else {
            ASSERT_EQ(fields.size(), 9u) << lines[i];
            EXPECT_EQ(fields[0], "entry");
        }
    }
    EXPECT_EQ(lines[0], "row\tNES\t#\t0\t1942\tnes1942\tmodal");
    EXPECT_EQ(lines[476], "row\tSNES\t#\t0\t7th Saga, The\tsns7thSaga\tmodal");
    EXPECT_EQ(lines[781], "row\tSNES\tZ\t0\tZombies Ate my Neighbors\tsnsZombiesAteMyNeighbors\tmodal");
    // Trailing spaces and rows without an entry survive the format.
    EXPECT_NE(out.str().find("row\tNES\tG\t0\tG.I. Joe \tnesGIJoe\tmodal\n"), std::string::npos);
    EXPECT_NE(out.str().find("row\tNES\tB\t0\tBack to the Future\tnesBackToTheFuture\tmodeless\n"), std::string::npos);
    // A "-" in the sixth field stands where a row has no entry key.
    EXPECT_NE(out.str().find("row\tSNES\tD\t0\tDaffy Duck: The Marvin Missions\t-\tmodal\n"), std::string::npos);
    // The entry's file path holds backslashes, written as "\\" in the literal.
    EXPECT_EQ(lines[782], "entry\tnes1942\tNES\t#\t0\t1942\t1942 [NES] - Quorvantis\tNES\\RTF\\#\\1942.rtf\t10850");
    EXPECT_NE(out.str().find("entry\tnesSuperBowl\tNES\tS\t-\tSuper Bowl\tSuper Bowl [NES] - Quorvantis\t"
                             "NES\\RTF\\S\\Super Bowl.rtf\t10850\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quorvantis
