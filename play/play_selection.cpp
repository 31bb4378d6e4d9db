/*
 * Keeps one sheet's cheats as rows with their ticks, the user's typed codes and an optional ROM
 * image, and turns them into what Play and Export take. Every change (ticking a row, typing codes,
 * reading a ROM) ends in checkOwnCodes, so each own code's fit and clash stay current with the
 * ticked rows and the ROM. readRom checks every row's codes against the image and keeps one
 * verdict per code for rowFit. chosen() gathers the rows, enabled as ticked, plus the decoded own
 * codes, and refuses clashes; playRequest adds the ROM path and member to that.
 */
#include "play/play_selection.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <variant>

namespace quorvantis::play {

namespace {

// A message as a sentence: a capital first letter, a full stop at the end.
std::string sentence(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    // An empty text stays empty; a text that already ends in a full stop gets no second one.
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

// Like sentence but adds no full stop, since romSummary puts its own after the summary.
std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Runs of separators make no empty codes: "AAA, +BBB" gives "AAA" and "BBB".
std::vector<std::string> typedCodes(std::string_view typed) {
    std::vector<std::string> codes;
    std::string code;
    for (char c : typed) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';' || c == '+') {
            if (!code.empty()) codes.push_back(std::exchange(code, {}));
        } else {
            code += c;
        }
    }
    // The last code has no separator after it to flush it.
    if (!code.empty()) codes.push_back(std::move(code));
    return codes;
}

// Whether two codes leave one byte with different values, by the rule that
// Play and Export refuse chosen cheats by.
bool clash(const genie::Decoded& a, const genie::Decoded& b) {
    // A list of just these two enabled cheats, so checkClashes judges only this pair.
    std::vector<sheets::Cheat> pair(2);
    pair[0].codes = {a};
    pair[1].codes = {b};
    pair[0].enabled = pair[1].enabled = true;
    return !sheets::checkClashes(pair);
}

}  // namespace

PlaySelection::PlaySelection(std::string key) : key_(std::move(key)) {
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(key_);
    // An unknown key leaves the default platform, no title, no rows and usable_ as it was built.
    if (!entry) return;
    platform_ = entry->platform;
    title_ = entry->windowTitle;
    // Only this sheet is read, not the whole catalogue.
    sheet_ = sheets::readSheet(entry->document, platform_, key_).data;
    Result<std::vector<sheets::Cheat>> list = sheets::cheatsOf(sheet_, platform_);
    // A sheet whose codes do not all decode gets no rows at all, only the message.
    if (!list) {
        usable_ = errorOf("The codes of this sheet cannot be used: " + list.error().message);
        return;
    }
    for (sheets::Cheat& cheat : *list) rows_.push_back(Row{std::move(cheat), false, {}});
}

std::optional<std::size_t> PlaySelection::chooseEntry(int paragraph) {
    if (paragraph < 0) return std::nullopt;
    // When several entries share the paragraph, the last one's number is taken; number 0 counts as
    // none found.
    int wanted = 0;
    for (const sheets::SheetItem& item : sheet_.items)
        if (const auto* e = std::get_if<sheets::CodeEntry>(&item); e && e->paragraph == paragraph) wanted = e->number;
    if (wanted == 0) return std::nullopt;
    // The first row with that number is the entry's first cheat.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.cheat.number != wanted) continue;
        // A set split into choices is left for the user to choose from.
        if (row.cheat.alternative == 0 && row.cheat.choices == 0) row.checked = true;
        return i;
    }
    return std::nullopt;
}

std::vector<std::size_t> PlaySelection::setChecked(std::size_t index, bool checked) {
    std::vector<std::size_t> changed;
    if (index >= rows_.size()) return changed;
    Row& row = rows_[index];
    // The row itself is listed only when its tick really changed; unticked siblings follow it.
    if (row.checked != checked) changed.push_back(index);
    row.checked = checked;
    // Unticking, or a row that is no choice, needs no sibling pass; own codes are rechecked either
    // way, since their clashes depend on the ticked rows.
    if (!checked || row.cheat.choices == 0) {
        checkOwnCodes();
        return changed;
    }
    // The choices of a split set exclude each other.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& other = rows_[i];
        if (i != index && other.checked && other.cheat.number == row.cheat.number &&
            other.cheat.alternative == row.cheat.alternative && other.cheat.choices > 0) {
            other.checked = false;
            changed.push_back(i);
        }
    }
    checkOwnCodes();
    return changed;
}

std::vector<std::string> PlaySelection::checkedIds() const {
    std::vector<std::string> ids;
    for (const Row& row : rows_)
        if (row.checked) ids.push_back(row.cheat.id);
    return ids;
}

void PlaySelection::setOwnCodes(std::string_view typed) {
    // Rebuilt from scratch; codes that do not decode are kept with their error so they can be
    // shown.
    own_.clear();
    const genie::Console console = sheets::consoleOf(platform_);
    for (std::string& text : typedCodes(typed)) {
        Result<genie::Decoded> decoded = genie::decode(text, console);
        own_.push_back(OwnCode{std::move(text), std::move(decoded), std::nullopt, {}});
    }
    checkOwnCodes();
}

void PlaySelection::checkOwnCodes() {
    for (std::size_t i = 0; i < own_.size(); ++i) {
        OwnCode& code = own_[i];
        // Cleared first so a verdict from a ROM let go, or a clash with a row since unticked, does
        // not linger.
        code.fit.reset();
        code.clashesWith.clear();
        if (!code.decoded) continue;
        if (image_) code.fit = rom::checkPatch(*image_, code.decoded->patch);
        // The ticked rows first, then the own codes before this one.
        for (const Row& row : rows_) {
            // Only the first clash is kept: once clashesWith is set, the remaining rows are
            // skipped.
            if (!row.checked || !code.clashesWith.empty()) continue;
            for (const genie::Decoded& other : row.cheat.codes)
                if (clash(*code.decoded, other)) {
                    code.clashesWith = row.cheat.id + " (" + other.canonical + ")";
                    break;
                }
        }
        for (std::size_t j = 0; j < i && code.clashesWith.empty(); ++j)
            if (own_[j].usable() && clash(*code.decoded, *own_[j].decoded))
                code.clashesWith = own_[j].decoded->canonical;
    }
}

bool PlaySelection::ownCodesValid() const {
    return std::all_of(own_.begin(), own_.end(), [](const OwnCode& code) { return bool(code.decoded); });
}

Status PlaySelection::readRom(const std::filesystem::path& path, std::string member) {
    romPath_ = path;
    romMember_ = std::move(member);
    image_.reset();
    check_ = {};
    romRead_ = {};
    // Without a ROM every row's fits stay empty, which rowFit reads as no ROM.
    for (Row& row : rows_) row.fits.clear();
    if (!path.empty()) {
        check_ = checkRom(path, key_, romMember_);
        if (!check_.image) {
            romRead_ = errorOf(sentence(check_.message));
        } else {
            image_ = std::move(check_.image);
            // check_ keeps the message for romSummary but no longer holds the image.
            check_.image.reset();
            for (Row& row : rows_)
                for (const genie::Decoded& code : row.cheat.codes)
                    row.fits.push_back(rom::checkPatch(*image_, code.patch));
        }
    }
    // Run even when the ROM was refused, so own codes lose their old fits.
    checkOwnCodes();
    return romRead_;
}

std::string PlaySelection::romSummary() const {
    if (!image_) return {};
    return sentence(check_.message) + " " + capitalised(rom::checkSheet(*image_, sheet_, platform_).summary()) + ".";
}

PlaySelection::RowFit PlaySelection::rowFit(std::size_t index) const {
    RowFit result;
    if (!image_ || index >= rows_.size()) return result;
    const Row& row = rows_[index];
    result.fit = rom::Fit::Fits;
    // Example: three codes, one Unchecked and two fitting, give Fits with unchecked 1; all three
    // Unchecked give Unchecked; any DoesNotFit wins.
    for (std::size_t i = 0; i < row.fits.size(); ++i) {
        if (row.fits[i].fit == rom::Fit::DoesNotFit) {
            result.fit = rom::Fit::DoesNotFit;
            result.misfits.push_back(row.cheat.codes[i].canonical);
        }
        if (row.fits[i].fit == rom::Fit::Unchecked) ++result.unchecked;
    }
    if (result.fit != rom::Fit::DoesNotFit && result.unchecked == row.cheat.codes.size())
        result.fit = rom::Fit::Unchecked;
    return result;
}

std::size_t PlaySelection::switchedOn() const {
    std::size_t on = std::count_if(own_.begin(), own_.end(), [](const OwnCode& code) { return code.usable(); });
    // A ticked row adds 1, an unticked one 0.
    for (const Row& row : rows_) on += row.checked;
    return on;
}

Result<PlaySelection::Chosen> PlaySelection::chosen() const {
    std::string invalid;
    std::vector<std::string> ownTexts;
    for (const OwnCode& code : own_) {
        if (code.decoded)
            ownTexts.push_back(code.text);
        else
            invalid += (invalid.empty() ? "" : ", ") + code.text + " (" + code.decoded.error().message + ")";
    }
    if (!invalid.empty()) return errorOf("Correct or remove your own code " + invalid + ".");
    Chosen chosen;
    // Unticked rows are kept as disabled cheats, so the cheat file still holds every cheat of the
    // sheet.
    for (const Row& row : rows_) {
        sheets::Cheat cheat = row.cheat;
        cheat.enabled = row.checked;
        chosen.enabled += cheat.enabled;
        chosen.cheats.push_back(std::move(cheat));
    }
    if (!ownTexts.empty()) {
        Result<std::vector<sheets::Cheat>> own = sheets::ownCheats(ownTexts, platform_);
        if (!own) return own.error();
        for (sheets::Cheat& cheat : *own) {
            cheat.enabled = true;
            ++chosen.enabled;
            chosen.cheats.push_back(std::move(cheat));
        }
    }
    // The clash check covers everything enabled, so an own code that clashes with a ticked row is
    // refused here, though switchedOn does not count it.
    if (const Status clashes = sheets::checkClashes(chosen.cheats); !clashes)
        return errorOf(sentence(clashes.error().message));
    return chosen;
}

Result<PlayRequest> PlaySelection::playRequest() const {
    // Checked in this order: a ROM chosen, the ROM readable, then the cheats.
    if (romPath_.empty()) return errorOf("Choose the game's ROM file first.");
    if (!romRead_) return romRead_.error();
    Result<Chosen> cheats = chosen();
    if (!cheats) return cheats.error();
    PlayRequest request;
    request.platform = platform_;
    request.rom = romPath_;
    request.member = romMember_;
    request.cheats = std::move(cheats->cheats);
    return request;
}

}  // namespace quorvantis::play
