// libFuzzer target: reads arbitrary bytes as RTF, renders the document as
// text and checks what every document must satisfy, whatever the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtf/plain_text.h"
#include "rtf/reader.h"
#include "rtf/sheet_checker.h"

namespace {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const quorvantis::rtf::Document doc = quorvantis::rtf::parse(in);
    const std::string text = quorvantis::rtf::toPlainText(doc);
    for (auto platform : {quorvantis::rtf::SheetPlatform::NES, quorvantis::rtf::SheetPlatform::SNES}) {
        for (const auto& issue : quorvantis::rtf::checkSheet(doc, platform)) {
            check(issue.paragraph >= 0);
            check(!issue.message.empty());
        }
    }

    check(validUtf8(text));
    check(doc.paragraphs.size() <= size / 2 + 1);
    std::size_t runBytes = 0;
    for (const auto& p : doc.paragraphs) {
        check(p.tabStops.size() <= 64);
        for (std::size_t i = 0; i < p.runs.size(); ++i) {
            check(!p.runs[i].text.empty());
            check(i == 0 || !(p.runs[i].format == p.runs[i - 1].format));
            check(p.runs[i].format.halfPoints >= 1 && p.runs[i].format.halfPoints <= 3276);
            runBytes += p.runs[i].text.size();
        }
    }
    check(runBytes <= 3 * size);
    for (const auto& f : doc.fonts) check(validUtf8(f.name));
    for (const auto& problem : doc.problems) check(problem.offset <= size);
    return 0;
}
