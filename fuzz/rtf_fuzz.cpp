// libFuzzer target: reads arbitrary bytes as RTF, renders the document as
// text and checks what every document must satisfy, whatever the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtf/plain_text.h"
#include "rtf/reader.h"
#include "sheets/sheet_checker.h"
#include "rtf_invariants.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

// Unlike the other targets, no first byte picks anything: every byte, even an empty input, goes to
// the parser. The bounds below tie the document to the input's size, so a 10-byte input may give
// at most 6 paragraphs and 30 bytes of run text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const quorvantis::rtf::Document doc = quorvantis::rtf::parse(in);
    const std::string text = quorvantis::rtf::toPlainText(doc);
    for (const quorvantis::Platform platform : quorvantis::kPlatforms) {
        for (const auto& issue : quorvantis::sheets::checkSheet(doc, platform)) {
            check(issue.paragraph >= 0);
            check(!issue.message.empty());
        }
    }

    // These must hold for any input, however malformed; documentFault is given the input's size
    // alongside the document.
    check(quorvantis::rtf::validUtf8(text));
    check(quorvantis::rtf::documentFault(doc, size).empty());
    check(doc.paragraphs.size() <= size / 2 + 1);
    std::size_t runBytes = 0;
    for (const auto& p : doc.paragraphs)
        for (const auto& run : p.runs) runBytes += run.text.size();
    check(runBytes <= 3 * size);
    return 0;
}
