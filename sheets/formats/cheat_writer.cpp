#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

std::string joinedCodes(const Cheat& cheat, std::string_view separator) {
    std::string joined;
    for (const genie::Decoded& code : cheat.codes) {
        if (!joined.empty()) joined += separator;
        joined += code.canonical;
    }
    return joined;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t at; (at = text.find(from, done)) != std::string_view::npos; done = at + from.size()) {
        out.append(text.substr(done, at - done));
        out.append(to);
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace quorvantis::sheets::formats
