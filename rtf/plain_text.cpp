/*
 * Flattens a parsed document into UTF-8 text: each paragraph gives its optional label and a tab,
 * then its runs' text, then a newline.
 */
#include "rtf/plain_text.h"

namespace quorvantis::rtf {

std::string toPlainText(const Document& doc) {
    // Counts the run bytes plus one newline per paragraph; numbering labels and their tabs are not
    // counted.
    std::size_t size = 0;
    for (const Paragraph& p : doc.paragraphs) {
        size += 1;
        for (const Run& r : p.runs) size += r.text.size();
    }
    std::string out;
    out.reserve(size);
    for (const Paragraph& p : doc.paragraphs) {
        if (p.numbering) {
            out += p.numbering->label();
            out += '\t';
        }
        for (const Run& r : p.runs) out += r.text;
        out += '\n';
    }
    return out;
}

}  // namespace quorvantis::rtf
