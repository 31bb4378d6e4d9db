/*
 * Identifies a ROM against a table of releases, each with a key, a No-Intro name, a size, a CRC-32
 * and whether the codes were made for it. The table is tab-separated text that readReleaseTable
 * parses and writeReleaseTable writes back; the compiled-in copy is parsed once, on first use.
 * identify matches on the content's size and CRC-32 first. Only when nothing matches does it fall
 * back to names, trying the file's stem, its folded title and the SNES internal title in turn; the
 * first of these that matches anything wins. Within either kind of match, releases the codes were
 * made for come first.
 */
#include "rom/releases.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <cstdlib>

#include <zlib.h>

namespace quorvantis::rom {

// The table text, compiled in from "ROM Lists/releases.tsv" (generated at build time).
std::string_view compiledReleaseText();

namespace {

// Compares byte by byte with std::tolower; the lengths must agree first.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether text, folded (see below), equals the folded key; no copy is made.
bool foldsTo(std::string_view text, std::string_view key) {
    std::size_t k = 0;
    for (char c : text) {
        if (!alnum(c)) continue;
        if (k == key.size() || std::toupper(static_cast<unsigned char>(c)) != key[k]) return false;
        ++k;
    }
    return k == key.size();
}

// Letters and digits only, upper case: "Super Mario World" and "SUPER MARIOWORLD" agree.
std::string folded(std::string_view text) {
    std::string out;
    for (char c : text)
        if (alnum(c)) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// The title part of a No-Intro name: what stands before the first " (".
std::string_view titlePart(std::string_view name) {
    // "Super Mario World (USA)" gives "Super Mario World"; a name with no " (" is taken whole.
    const std::size_t at = name.find(" (");
    return at == std::string_view::npos ? name : name.substr(0, at);
}

// The file name without folder and extension.
std::string_view stem(std::string_view fileName) {
    // "roms/Game (USA).sfc" gives "Game (USA)"; only the last extension goes, and a name whose
    // only dot comes first, like ".sfc", keeps it.
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
    return fileName;
}

// Every tab splits, so two tabs in a row leave an empty field between them, and n tabs give n + 1
// fields.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find('\t', start)) != std::string_view::npos; start = at + 1)
        fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    return fields;
}

template <typename T>
bool parseNumber(std::string_view text, T& value, int base) {
    // The whole text must be the number: empty text, a leading plus sign or space, trailing
    // characters or a value out of range for T all fail; hex takes no "0x".
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

ReleaseMatch matchOf(const ReleaseRecord& record) { return {record.key, record.name, record.codes}; }

// Codes-made-for releases first, then the table's order.
void order(std::vector<ReleaseMatch>& matches) {
    // stable_sort keeps the table's order among matches with the same codes flag.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const ReleaseMatch& a, const ReleaseMatch& b) { return a.codes && !b.codes; });
}

}  // namespace

// Keys starting with "sns" are SNES; every other key counts as NES.
Console ReleaseRecord::console() const { return key.starts_with("sns") ? Console::SNES : Console::NES; }

// The inverse of readReleaseTable: the header line, then one newline-ended line per record, with
// the CRC-32 as 8 hex digits and the codes flag as 1 or 0.
std::string writeReleaseTable(std::span<const ReleaseRecord> records) {
    std::string text(kReleaseTableHeader);
    text += '\n';
    for (const ReleaseRecord& r : records) {
        text += r.key;
        text += '\t';
        text += r.name;
        text += '\t';
        text += std::to_string(r.size);
        text += '\t';
        text += genie::hex(r.crc32, 8);
        text += '\t';
        text += r.codes ? '1' : '0';
        text += '\n';
    }
    return text;
}

Result<std::vector<ReleaseRecord>> readReleaseTable(std::string_view text) {
    std::vector<ReleaseRecord> records;
    // Lines are numbered from 1, header included, for the messages.
    std::size_t lineNumber = 0;
    const auto fault = [&lineNumber](const std::string& what) {
        return errorOf("release table, line " + std::to_string(lineNumber) + ": " + what);
    };
    bool header = true;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        // Every line, including the last, must end with a newline.
        if (end == std::string_view::npos) return fault("the last line has no line end");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (header) {
            if (line != kReleaseTableHeader) return fault("the header line is not \"" + std::string(kReleaseTableHeader) + "\"");
            header = false;
            continue;
        }
        const auto f = splitTabs(line);
        // Exactly five fields; a tab inside a name would add a sixth.
        if (f.size() != 5) return fault("5 tab-separated fields expected, got " + std::to_string(f.size()));
        ReleaseRecord r;
        r.key = std::string(f[0]);
        r.name = std::string(f[1]);
        if (r.key.empty() || r.name.empty()) return fault("the key or the name is empty");
        if (!parseNumber(f[2], r.size, 10)) return fault("the size is not a number");
        // Exactly 8 characters, all hex, so a seven-digit CRC-32 is refused even though it parses.
        if (f[3].size() != 8 || !parseNumber(f[3], r.crc32, 16)) return fault("the CRC-32 is not 8 hex digits");
        if (f[4] != "0" && f[4] != "1") return fault("the codes field is not 0 or 1");
        r.codes = f[4] == "1";
        records.push_back(std::move(r));
    }
    if (header) return fault("the table is empty");
    return records;
}

std::span<const ReleaseRecord> compiledReleases() {
    // The build compiles in a table that reads (a test reads it); one that did
    // not would be a broken build, not a fault of the user's.
    static const std::vector<ReleaseRecord> records = [] {
        Result<std::vector<ReleaseRecord>> table = readReleaseTable(compiledReleaseText());
        if (!table) std::abort();
        return std::move(*table);
    }();
    return records;
}

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    // The starting value zlib gives for no data.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed large inputs in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        crc = ::crc32(crc, bytes.data() + at, static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

std::string_view matchKindName(MatchKind kind) {
    switch (kind) {
        case MatchKind::Checksum:
            return "checksum";
        case MatchKind::Name:
            return "name";
        case MatchKind::None:
            break;
    }
    return "none";
}

// The first match, after ordering, names the ROM.
std::string Identification::releaseName() const { return matches.empty() ? "unknown" : matches.front().name; }

std::string Identification::summary() const {
    if (matches.empty()) return "an unknown " + std::string(consoleName(console)) + " ROM";
    const ReleaseMatch& m = matches.front();
    std::string text = m.name;
    // A name match says so, since a name cannot tell one copy from another.
    if (kind == MatchKind::Checksum) {
        text += m.codes ? ", the release the codes were made for" : ", not the release the codes were made for";
        text += " (by checksum)";
    } else {
        text += " (by name only: the file may be another copy)";
    }
    return text;
}

Identification identify(const RomImage& image, std::string_view fileName) {
    return identify(image, fileName, compiledReleases());
}

Identification identify(const RomImage& image, std::string_view fileName, std::span<const ReleaseRecord> records) {
    Identification id;
    id.console = image.console;
    // Only releases of the image's console are ever matched.
    const auto ofConsole = [&image](const ReleaseRecord& r) { return r.console() == image.console; };

    // Size and CRC-32 are taken over the content, so a header before it does not change the match.
    const std::uint32_t crc = crc32Of(image.content);
    for (const ReleaseRecord& r : records)
        if (ofConsole(r) && r.size == image.content.size() && r.crc32 == crc) id.matches.push_back(matchOf(r));
    // Checksum matches end the search; names are not looked at.
    if (!id.matches.empty()) {
        id.kind = MatchKind::Checksum;
        order(id.matches);
        return id;
    }

    // Collects the releases passing same, then orders them. id.matches is still empty when each
    // tier runs, so the || below stops at the first tier that finds any.
    const auto byName = [&](auto&& same) {
        for (const ReleaseRecord& r : records)
            if (ofConsole(r) && same(r)) id.matches.push_back(matchOf(r));
        order(id.matches);
        return !id.matches.empty();
    };
    // The three tiers: the stem equal to a release name ignoring case, then the folded title part
    // against each release's title part, then the folded SNES internal title in the same way. An
    // empty key skips its tier.
    const std::string_view name = stem(fileName);
    const std::string title = folded(titlePart(name));
    const std::string internal = image.console == Console::SNES ? folded(image.snes.title) : std::string();
    const bool found =
        (!name.empty() && byName([&](const ReleaseRecord& r) { return sameIgnoringCase(r.name, name); })) ||
        (!title.empty() && byName([&](const ReleaseRecord& r) { return foldsTo(titlePart(r.name), title); })) ||
        (!internal.empty() && byName([&](const ReleaseRecord& r) { return foldsTo(titlePart(r.name), internal); }));
    // kind is set only when some tier matched.
    if (found) id.kind = MatchKind::Name;
    return id;
}

}  // namespace quorvantis::rom
