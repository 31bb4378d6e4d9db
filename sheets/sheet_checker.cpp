/*
 * Checks a sheet's paragraphs in one forward pass. Checker keeps a cursor `at_` and runs the head
 * steps in order: title, blank, heading, info line, blank, heading, blank. The code list then
 * reads entries, notes and group headings until the paragraphs run out. Each step records issues
 * and moves the cursor; when the sheet ends early, present() reports it once and the step stops.
 * Issues carry 1-based paragraph numbers, with 0 for the document as a whole, and the reader's own
 * problems come first because the constructor records them before run() starts.
 */
#include "sheets/sheet_checker.h"

#include <algorithm>
#include <array>
#include <span>

#include "sheets/text.h"

namespace quorvantis::sheets {

using rtf::Alignment;
using rtf::CharFormat;
using rtf::Document;
using rtf::Paragraph;
using rtf::Problem;
using rtf::Run;
using rtf::Underline;

namespace {

// The sixteen letters an NES code may use; isCode rejects a code holding any other byte.
constexpr std::string_view kNesLetters = "AEGIKLNOPSTUVXYZ";

// An empty string is not digits, so an empty year or player count fails.
bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Long text is cut to its first 60 bytes and marked with "..." before the closing quote, so
// messages stay short.
std::string inQuotes(std::string_view s) {
    constexpr std::size_t kMax = 60;
    std::string q = "\"";
    q += s.substr(0, kMax);
    q += s.size() <= kMax ? "\"" : "...\"";
    return q;
}

// Whether every run that shows text has the property.
template <typename Pred>
bool allVisibleRuns(const Paragraph& p, Pred pred) {
    // Runs with blank text are skipped, so a paragraph whose runs are all blank counts as bold and
    // underlined.
    return std::all_of(p.runs.begin(), p.runs.end(),
                       [&](const Run& r) { return isBlankText(r.text) || pred(r.format); });
}

bool isUnderlined(const Paragraph& p) {
    return allVisibleRuns(p, [](const CharFormat& f) { return f.underline != Underline::None; });
}

bool isBold(const Paragraph& p) {
    return allVisibleRuns(p, [](const CharFormat& f) { return f.bold; });
}

// Whether the value of an info field is in sheet notation.
bool isInfoValue(std::string_view name, std::string_view value, Platform platform) {
    const bool nes = platform == Platform::NES;
    if (name == "Publisher") return !isBlankText(value);
    if (name == "Year") return (value.size() == 4 && isDigits(value)) || value == (nes ? "19??" : "?");
    if (name == "Players") {
        if (value == "1" || value == "?") return true;
        // "1 - 4 S" loses "1 - " and then " S", leaving "4", which passes; "1 - 1" and "1 - 0"
        // fail because the upper count must be at least 2.
        if (!value.starts_with("1 - ")) return false;
        value.remove_prefix(4);
        if (value.ends_with(" S")) value.remove_suffix(2);
        return isDigits(value) && value != "0" && value != "1";
    }
    // Cart Size
    const std::string_view unit = nes ? "KB" : "MB";
    if (value == "?") return true;
    // "512KB" passes on NES; a bare "KB" fails because isDigits rejects the empty rest.
    return value.ends_with(unit) && isDigits(value.substr(0, value.size() - unit.size()));
}

class Checker {
public:
    // Holds references to the document's paragraphs and the texts, so a Checker must not outlive
    // them.
    Checker(const Document& doc, std::span<const std::string> texts, Platform platform)
        : paragraphs_(doc.paragraphs), texts_(texts), platform_(platform) {
        for (const Problem& problem : doc.problems)
            issue(0, "RTF: " + problem.message + " (at byte " + std::to_string(problem.offset) + ")");
    }

    std::vector<SheetIssue> run() {
        // title() reads paragraph 0 unconditionally, so an empty sheet must stop here.
        if (paragraphs_.empty()) {
            issue(0, "the sheet has no paragraphs");
            return std::move(issues_);
        }
        title();
        blank("after the title");
        heading("Game Info:");
        info();
        blank("after the info line");
        heading("Game Genie Codes:");
        blank("after \"Game Genie Codes:\"");
        codeList();
        return std::move(issues_);
    }

private:
    const std::vector<Paragraph>& paragraphs_;
    std::span<const std::string> texts_;  // of paragraphs_, each worked out once
    Platform platform_;
    // Every step reads the paragraph at this cursor and advances it past what it consumed.
    std::size_t at_ = 0;  // 0-based index of the next paragraph
    std::vector<SheetIssue> issues_;

    // Takes the paragraph number as reported: 1-based, or 0 for the whole document.
    void issue(std::size_t index, std::string message) {
        issues_.push_back(SheetIssue{static_cast<int>(index), std::move(message)});
    }
    // An issue at the paragraph with this 0-based index.
    void issueAt(std::size_t index, std::string message) { issue(index + 1, std::move(message)); }

    bool atEnd() const { return at_ >= paragraphs_.size(); }
    const std::string& text(std::size_t index) const { return texts_[index]; }
    bool isBlank(std::size_t index) const { return isBlankText(text(index)); }

    // The paragraph the head expects next, or an issue when the sheet ends early.
    bool present(std::string_view what) {
        if (!atEnd()) return true;
        // Reports at the number just past the last paragraph; with 5 paragraphs the issue is at 6.
        issue(paragraphs_.size() + 1, "the sheet ends before " + std::string(what));
        return false;
    }

    void title() {
        const Paragraph& p = paragraphs_[0];
        if (isBlank(0)) issueAt(0, "the title is empty");
        if (p.alignment != Alignment::Center) issueAt(0, "the title is not centred");
        if (!isBold(p)) issueAt(0, "the title is not bold");
        if (!isUnderlined(p)) issueAt(0, "the title is not underlined");
        at_ = 1;
    }

    // A missing blank paragraph is reported and the paragraph there is read
    // as the next part of the head.
    void blank(std::string_view where) {
        // When the paragraph is not blank the cursor stays put, so the next step reads that
        // paragraph.
        if (!present("the blank paragraph " + std::string(where))) return;
        if (isBlank(at_))
            ++at_;
        else
            issueAt(at_, "missing blank paragraph " + std::string(where));
    }

    void heading(std::string_view expected) {
        if (!present(inQuotes(expected))) return;
        const std::string& found = text(at_);
        if (found != expected)
            issueAt(at_, "expected the heading " + inQuotes(expected) + ", found " + inQuotes(found));
        else if (!isUnderlined(paragraphs_[at_]))
            issueAt(at_, "the heading " + inQuotes(expected) + " is not underlined");
        // The cursor advances even on a wrong heading, so the paragraph is taken as the heading
        // and is not checked again.
        ++at_;
    }

    void info() {
        if (!present("the info line")) return;
        const std::size_t index = at_++;
        const std::string& line = text(index);
        // "[Unknown]" stands for the whole info line and needs no fields.
        if (line == "[Unknown]") return;
        if (isBlankText(line)) {
            issueAt(index, "the info line is empty");
            return;
        }
        static constexpr std::array<std::string_view, 3> kNes{"Year", "Players", "Cart Size"};
        static constexpr std::array<std::string_view, 4> kSnes{"Publisher", "Year", "Players", "Cart Size"};
        // NES sheets have no Publisher field, so their line has three fields and SNES lines have
        // four.
        const std::span<const std::string_view> names = platform_ == Platform::NES
                                                            ? std::span<const std::string_view>(kNes)
                                                            : std::span<const std::string_view>(kSnes);
        std::string expected;
        for (std::string_view name : names) expected += (expected.empty() ? "" : ", ") + std::string(name);

        const std::vector<std::string_view> fields = split(line, " | ");
        // With a wrong field count the fields cannot be paired with names, so no field is checked.
        if (fields.size() != names.size()) {
            issueAt(index, "the info line has " + std::to_string(fields.size()) + " field(s), expected " + expected +
                               ": " + inQuotes(line));
            return;
        }
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const std::string label = std::string(names[f]) + ": ";
            if (!fields[f].starts_with(label)) {
                issueAt(index, "info field " + std::to_string(f + 1) + " should begin with " + inQuotes(label) +
                                   ", found " + inQuotes(fields[f]));
            } else if (!isInfoValue(names[f], fields[f].substr(label.size()), platform_)) {
                issueAt(index, "info field " + inQuotes(fields[f]) + " has a value not in sheet notation");
            }
        }
    }

    bool isNote(std::size_t index) const { return text(index).starts_with(kBulletTab); }

    void codeList() {
        // After a full head the cursor is two past the heading, past it and the blank after it;
        // the guard keeps the index from going below 0.
        const std::size_t listHeading = at_ >= 2 ? at_ - 2 : 0;  // "Game Genie Codes:"
        int entries = 0, notes = 0;
        int expected = 1;
        bool afterHeading = false;
        while (!atEnd()) {
            const std::size_t index = at_++;
            if (isBlank(index)) {
                issueAt(index, "unexpected blank paragraph");
                continue;
            }
            if (isNote(index)) {
                ++notes;
                if (isBlankText(text(index).substr(kBulletTab.size()))) issueAt(index, "the bullet note is empty");
            } else if (looksLikeEntry(text(index))) {
                ++entries;
                // The entry line and its description make one item; the description is the next
                // paragraph and must not be blank.
                entryLine(index, expected, afterHeading);
                afterHeading = false;
                // A missing description is reported without consuming the blank, so the separator
                // check below still sees it.
                if (atEnd() || isBlank(at_))
                    issueAt(index, "the entry has no description");
                else
                    ++at_;
            } else if (isBold(paragraphs_[index])) {
                // A bold paragraph that is neither a note nor an entry is a group heading; the
                // next entry may restart its numbering at 1.
                afterHeading = true;
                if (atEnd() || !looksLikeEntry(text(at_)))
                    issueAt(index, "the group heading is not followed by an entry line");
                // No blank separates a group heading from its entry, so the separator check is
                // skipped.
                continue;  // the entry line follows directly
            } else {
                issueAt(index,
                        "expected an entry line, a bullet note or a group heading, found " + inQuotes(text(index)));
            }
            // Items are separated by one blank paragraph; the last has none after it.
            if (atEnd()) break;
            if (!isBlank(at_)) {
                issueAt(at_, "missing blank paragraph before " + inQuotes(text(at_)));
            } else if (++at_ == paragraphs_.size()) {
                issueAt(at_ - 1, "blank paragraph at the end of the sheet");
            }
        }
        // A list holding only notes still counts as having content.
        if (entries == 0 && notes == 0) issueAt(listHeading, "the code list has no entries");
    }

    void entryLine(std::size_t index, int& expected, bool afterHeading) {
        const std::string& line = text(index);
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // For "12.) ABCD-1234" the digits count is 2, the next three bytes are ".) ", and the byte
        // after them, 'A', is neither a space nor a tab.
        const bool wellFormed = digits > 0 && std::string_view(line).substr(digits, 3) == ".) " &&
                                digits + 3 < line.size() && line[digits + 3] != ' ' && line[digits + 3] != '\t';

        // Keep counting from whatever number the line carries, so that a gap
        // is reported once.
        const std::size_t numberAt = line.find_first_not_of(' ');
        std::size_t numberEnd = numberAt;
        while (numberEnd < line.size() && line[numberEnd] >= '0' && line[numberEnd] <= '9') ++numberEnd;
        // At most six digits are taken, so stoi stays within int range.
        const int number = std::stoi(line.substr(numberAt, std::min<std::size_t>(numberEnd - numberAt, 6)));
        // Numbers 1, 2, 5, 6 report only 5, which is expected to be 3; expected then becomes 6, so
        // 6 passes.
        if (number != expected && !(afterHeading && number == 1))
            issueAt(index, "entry numbered " + std::to_string(number) + ", expected " + std::to_string(expected));
        expected = number + 1;

        if (!wellFormed) {
            issueAt(index, "entry line not in the form \"N.) CODES\": " + inQuotes(line));
            return;
        }
        // The text after ".) " is split into alternative sets, and each set into codes joined by "
        // + "; each code is checked on its own.
        for (std::string_view set : split(std::string_view(line).substr(digits + 3), alternativeSeparator(platform_)))
            for (std::string_view code : split(set, " + "))
                if (!isCode(code, platform_))
                    issueAt(index, "code " + inQuotes(code) +
                                       (platform_ == Platform::NES
                                            ? " is not in NES notation (6 or 8 letters of AEGIKLNOPSTUVXYZ)"
                                            : " is not in SNES notation (XXXX-XXXX in upper-case hexadecimal)"));
    }
};

}  // namespace

// NES codes are checked as 6 or 8 letters; SNES codes as exactly 9 bytes with a hyphen at index 4.
bool isCode(std::string_view code, Platform platform) {
    if (platform == Platform::NES)
        return (code.size() == 6 || code.size() == 8) && code.find_first_not_of(kNesLetters) == std::string_view::npos;
    if (code.size() != 9 || code[4] != '-') return false;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (i != 4 && !((code[i] >= '0' && code[i] <= '9') || (code[i] >= 'A' && code[i] <= 'F'))) return false;
    return true;
}

std::string_view alternativeSeparator(Platform platform) { return platform == Platform::NES ? " -OR- " : " OR "; }

std::vector<std::string> paragraphTexts(const Document& document) {
    std::vector<std::string> texts;
    texts.reserve(document.paragraphs.size());
    for (const Paragraph& p : document.paragraphs) texts.push_back(p.text());
    return texts;
}

std::vector<SheetIssue> checkSheet(const Document& document, Platform platform) {
    // The texts live until run() returns, which covers the Checker's whole lifetime.
    const std::vector<std::string> texts = paragraphTexts(document);
    return Checker(document, texts, platform).run();
}

// `texts` is indexed by paragraph index, so it must hold one string for each paragraph of
// `document`, in the same order.
std::vector<SheetIssue> checkSheet(const Document& document, std::span<const std::string> texts, Platform platform) {
    return Checker(document, texts, platform).run();
}

}  // namespace quorvantis::sheets
