// Mesen .json (both consoles): {"Cheats": [{"Description", "Type", "Enabled",
// "Codes"}]}, the property names in the order Mesen writes them, the type by
// its enum name, the codes one a line; indented by two spaces as Mesen's own
// files are.
#include <nlohmann/json.hpp>

#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

Result<ExportedCheats> writeMesen(std::span<const Cheat> cheats, genie::Console console) {
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const Cheat& cheat : cheats) {
        Json entry = Json::object();
        entry["Description"] = cheat.name;
        entry["Type"] = console == genie::Console::NES ? "NesGameGenie" : "SnesGameGenie";
        entry["Enabled"] = cheat.enabled;
        entry["Codes"] = joinedCodes(cheat, "\n");
        list.push_back(std::move(entry));
    }
    Json file = Json::object();
    file["Cheats"] = std::move(list);
    // Bytes that are no UTF-8 (never in a compiled-in sheet) become U+FFFD
    // rather than an exception.
    return ExportedCheats{file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", {}};
}

}  // namespace quorvantis::sheets::formats
