// The catalogue: two platforms, 27 letter groups each, the ordered rows of the
// 54 group lists and the 780 entries with their code sheets. Built once from
// compiled-in tables and never changed afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvantis {

enum class Platform : std::uint8_t { NES, SNES };
inline constexpr std::array<Platform, 2> kPlatforms{Platform::NES, Platform::SNES};

std::string_view keyPrefix(Platform p);  // "nes", "sns"
std::string_view platformName(Platform p);  // "NES", "SNES"
std::string_view controlInfix(Platform p);  // "", "_snes"
std::string_view documentFolder(Platform p);  // "NES", "SNES"
std::string_view panelHeading(Platform p);  // "Nintendo Entertainment System", ...

// One of the 27 groups of a platform: order 0 is "#", 1 to 26 are "A" to "Z".
class LetterGroup {
public:
    static constexpr int kCount = 27;
    constexpr LetterGroup() = default;
    constexpr explicit LetterGroup(int order) : order_(static_cast<std::uint8_t>(order)) {}
    // The group a list text or title belongs to, by its first character
    // (digit -> "#", letter -> that letter); none for anything else.
    static std::optional<LetterGroup> ofText(std::string_view text);
    // The group with this caption ("#", "A" ... "Z"); none for anything else.
    static std::optional<LetterGroup> fromCaption(std::string_view caption);

    constexpr int order() const { return order_; }
    std::string_view caption() const;  // "#", "A" ... "Z"
    std::string_view controlSuffix() const;  // "1Num", "A" ... "Z"
    constexpr bool operator==(const LetterGroup&) const = default;

private:
    std::uint8_t order_ = 0;
};

enum class WindowMode : std::uint8_t { Modal, Modeless };

struct IndexRow {
    std::string_view listText;  // exactly as stored, trailing space included
    std::string_view entryKey;  // empty: the row opens nothing
    WindowMode mode = WindowMode::Modal;

    bool opensEntry() const { return !entryKey.empty(); }
};

struct ResolvedRow {
    std::string_view entryKey;
    WindowMode mode = WindowMode::Modal;
    bool operator==(const ResolvedRow&) const = default;
};

struct CatalogueEntry {
    std::string_view key;
    Platform platform = Platform::NES;
    LetterGroup group;
    std::optional<int> listPosition;  // none: no row names the entry
    std::optional<std::string_view> listText;  // none: no row names the entry
    std::string_view windowTitle;
    std::string_view captionSuffix;  // may be empty
    std::string_view documentPath;  // backslashes, as stored: NES\RTF\#\1942.rtf
    int viewWidth = 10850;  // twips
    std::string_view document;  // the code sheet's RTF bytes
    // How the entry's sheet window is shown, wherever it is opened from: the
    // window mode of the row that names it; modal when no row names it.
    WindowMode mode = WindowMode::Modal;

    // The window title followed by the caption suffix.
    std::string caption() const;
};

class Catalogue {
public:
    // The one catalogue of the program, built on first use.
    static const Catalogue& instance();

    std::span<const IndexRow> rowsOf(Platform p, LetterGroup g) const;
    // The row's entry and window mode; none for -1, any other negative
    // position, a position at or past the row count, or a row without entry.
    std::optional<ResolvedRow> resolveRow(Platform p, LetterGroup g, int position) const;
    // The entry with this key, or nullptr.
    const CatalogueEntry* entryByKey(std::string_view key) const;

    // Every entry, sorted by key.
    std::span<const CatalogueEntry> entries() const { return entries_; }

    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

private:
    Catalogue();
    std::vector<IndexRow> rows_;  // all rows, grouped
    std::vector<CatalogueEntry> entries_;  // sorted by key
    std::vector<std::string> paths_;  // storage for document paths
    std::array<std::array<std::span<const IndexRow>, LetterGroup::kCount>, 2> groups_{};
};

}  // namespace quorvantis
