#include "sheets/cheat_formats.h"

#include <algorithm>

#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets {

namespace {

// One cheat file format. A new format is a row here and a writer in formats/.
struct FormatRow {
    CheatFormat format;
    std::string_view name;  // as `export --format` takes it
    std::string_view label;  // for a save dialog; "<label>s hold NES codes only" when it fits one console
    std::string_view extension;  // without the dot
    bool nes;  // the consoles whose codes it holds
    bool snes;
    bool binary;
    formats::Writer write;
};

// In the order the formats are offered, RetroArch first.
constexpr FormatRow kFormats[] = {
    {CheatFormat::RetroArch, "retroarch", "RetroArch cheat file", "cht", true, true, false, formats::writeRetroArch},
    {CheatFormat::Fceux, "fceux", "FCEUX cheat file", "cht", true, false, false, formats::writeFceux},
    {CheatFormat::Snes9x, "snes9x", "Snes9x cheat file", "cht", false, true, false, formats::writeSnes9x},
    {CheatFormat::Mesen, "mesen", "Mesen cheat file", "json", true, true, false, formats::writeMesen},
    {CheatFormat::Fxpak, "fxpak", "FXPAK Pro cheat file", "yml", false, true, false, formats::writeFxpak},
    {CheatFormat::EverDriveN8, "everdrive-n8", "EverDrive N8 PRO cheat file", "txt", true, false, false,
     formats::writeEverDriveN8},
    {CheatFormat::EverDriveSnes, "everdrive-snes", "Super EverDrive cheat file", "txt", false, true, false,
     formats::writeEverDriveSnes},
    {CheatFormat::Mister, "mister", "MiSTer cheat file", "zip", true, true, true, formats::writeMister},
};

const FormatRow& rowOf(CheatFormat format) {
    const auto* row = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [format](const FormatRow& r) { return r.format == format; });
    return *row;  // every format has its row
}

bool fits(const FormatRow& row, Platform platform) { return platform == Platform::NES ? row.nes : row.snes; }

// Refused when the format does not hold the console's codes.
Status checkFits(Platform platform, CheatFormat format) {
    const FormatRow& row = rowOf(format);
    if (fits(row, platform)) return {};
    const std::string_view other = platform == Platform::NES ? "SNES" : "NES";
    return errorOf(std::string(row.label) + "s hold " + std::string(other) + " codes only; this is a " +
                   std::string(platformName(platform)) + " sheet");
}

}  // namespace

std::string_view formatName(CheatFormat format) { return rowOf(format).name; }

std::string_view formatLabel(CheatFormat format) { return rowOf(format).label; }

std::string_view fileExtension(CheatFormat format) { return rowOf(format).extension; }

bool isBinary(CheatFormat format) { return rowOf(format).binary; }

std::vector<CheatFormat> formatsFor(Platform platform) {
    std::vector<CheatFormat> formats;
    for (const FormatRow& row : kFormats)
        if (fits(row, platform)) formats.push_back(row.format);
    return formats;
}

std::optional<CheatFormat> formatNamed(std::string_view name) {
    for (const FormatRow& row : kFormats)
        if (row.name == name) return row.format;
    return std::nullopt;
}

Result<ExportedCheats> writeCheats(std::span<const Cheat> cheats, Platform platform, CheatFormat format) {
    if (Status fit = checkFits(platform, format); !fit) return fit.error();
    // RetroArch refuses a file of no cheats, and an empty list helps nobody.
    if (cheats.empty()) return errorOf("there are no codes to write");
    const genie::Console console = consoleOf(platform);
    for (const Cheat& cheat : cheats)
        for (const genie::Decoded& code : cheat.codes)
            if (code.patch.console != console)
                return errorOf(cheat.id + ": " + code.canonical + " is a code of the other console");
    if (Status clashes = checkClashes(cheats); !clashes) return clashes.error();
    return rowOf(format).write(cheats, console);
}

Result<ExportedCheats> exportCheats(const SheetData& sheet, Platform platform, CheatFormat format,
                                    std::span<const std::string> enabled) {
    if (Status fit = checkFits(platform, format); !fit) return fit.error();
    Result<std::vector<Cheat>> cheats = cheatsOf(sheet, platform);
    if (!cheats) return errorOf(sheet.key + ": " + cheats.error().message);
    if (cheats->empty()) return errorOf(sheet.key + ": the sheet has no codes");
    if (Status chosen = enableCheats(*cheats, enabled); !chosen)
        return errorOf(sheet.key + ": " + chosen.error().message);
    return writeCheats(*cheats, platform, format);
}

}  // namespace quorvantis::sheets
