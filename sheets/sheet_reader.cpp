// Reads a code sheet in the canonical form back into the structured model.
#include <algorithm>
#include <charconv>

#include "rtf/reader.h"
#include "sheets/sheet_checker.h"
#include "sheets/sheet_model.h"
#include "sheets/text.h"

namespace quorvantis::sheets {

namespace {

constexpr std::size_t kHeadParagraphs = 7;  // title to the blank after "Game Genie Codes:"
constexpr std::size_t kInfoParagraph = 3;

// The info line back into its fields; the checker reports a line that does
// not have the platform's fields in order, and whatever fits is kept.
std::optional<GameInfo> parseInfo(std::string_view line, Platform platform) {
    if (line == "[Unknown]") return std::nullopt;
    GameInfo info;
    const std::pair<std::string_view, std::string*> fields[] = {{"Publisher: ", &info.publisher},
                                                                {"Year: ", &info.year},
                                                                {"Players: ", &info.players},
                                                                {"Cart Size: ", &info.cartSize}};
    for (std::string_view field : split(line, " | ")) {
        for (const auto& [label, value] : fields) {
            if (label == "Publisher: " && platform != Platform::SNES) continue;
            if (field.starts_with(label)) {
                *value = field.substr(label.size());
                break;
            }
        }
    }
    return info;
}

// "12.) CODES" into its number and codes; the number is 0 when the line has none.
CodeEntry parseEntryLine(std::string_view line, Platform platform) {
    CodeEntry entry;
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const char* end = line.data() + line.size();
    const auto [next, error] = std::from_chars(line.data(), end, entry.number);
    if (error != std::errc{}) entry.number = 0;
    std::string_view codes = line.substr(static_cast<std::size_t>(next - line.data()));
    if (codes.starts_with(".)")) codes.remove_prefix(2);
    codes.remove_prefix(std::min(codes.find_first_not_of(' '), codes.size()));
    bool first = true;
    for (std::string_view set : split(codes, alternativeSeparator(platform))) {
        CodeSet parts;
        for (std::string_view code : split(set, " + ")) parts.emplace_back(code);
        if (first)
            entry.codes = std::move(parts);
        else
            entry.alternatives.push_back(std::move(parts));
        first = false;
    }
    return entry;
}

// The sheet's content, whatever the checker finds wrong with its structure.
SheetData readData(std::span<const std::string> texts, Platform platform, std::string_view key) {
    SheetData data;
    data.key = key;

    if (!texts.empty()) data.title = texts[0];
    if (texts.size() > kInfoParagraph) data.info = parseInfo(texts[kInfoParagraph], platform);

    std::vector<SheetItem>& items = data.items;
    for (std::size_t i = kHeadParagraphs; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        if (isBlankText(text)) continue;  // the blank paragraphs between items
        if (text.starts_with(kBulletTab)) {
            items.emplace_back(Note{text.substr(kBulletTab.size())});
        } else if (looksLikeEntry(text)) {
            CodeEntry entry = parseEntryLine(text, platform);
            entry.paragraph = static_cast<int>(i);
            // The description is the next paragraph, whatever it begins with
            // ("10 Power Points"); a blank one means there is none, which the
            // checker reports.
            if (i + 1 < texts.size() && !isBlankText(texts[i + 1])) entry.description = texts[++i];
            items.emplace_back(std::move(entry));
        } else {
            // A group heading; a line of other text is kept the same way and
            // reported by the checker.
            items.emplace_back(Heading{text});
        }
    }
    return data;
}

}  // namespace

std::string codesText(const CodeEntry& entry, Platform platform) {
    const auto joinSet = [](const CodeSet& set) {
        std::string s;
        for (const std::string& code : set) s += (s.empty() ? "" : " + ") + code;
        return s;
    };
    std::string line = joinSet(entry.codes);
    for (const CodeSet& alternative : entry.alternatives)
        line += std::string(alternativeSeparator(platform)) + joinSet(alternative);
    return line;
}

ReadSheet readSheet(std::string_view rtf, Platform platform, std::string_view key) {
    ReadSheet result;
    const rtf::Document document = rtf::parse(rtf);
    // Each paragraph's text is worked out once, for the checker and the model.
    const std::vector<std::string> texts = paragraphTexts(document);
    for (const SheetIssue& issue : checkSheet(document, texts, platform))
        result.problems.push_back(issue.paragraph > 0
                                      ? "paragraph " + std::to_string(issue.paragraph) + ": " + issue.message
                                      : issue.message);
    result.data = readData(texts, platform, key);
    return result;
}

}  // namespace quorvantis::sheets
