// Checks a code sheet, as read into the document model, against the sheet
// structure: title, blank, "Game Info:", info line, blank, "Game Genie Codes:",
// blank, then numbered code entries with their descriptions, with bullet notes
// and group headings between them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "rtf/document.h"

namespace quorvantis::sheets {

struct SheetIssue {
    int paragraph = 0;  // 1-based; 0 for the document as a whole
    std::string message;

    bool operator==(const SheetIssue&) const = default;
};

// Every place where the sheet departs from the structure, in document order,
// after the reader's own problems. Empty for a conforming sheet.
std::vector<SheetIssue> checkSheet(const rtf::Document& document, Platform platform);
// The text of every paragraph (Paragraph::text()), one a paragraph.
std::vector<std::string> paragraphTexts(const rtf::Document& document);
// checkSheet, given the text of every paragraph (Paragraph::text()) already
// worked out, one a paragraph.
std::vector<SheetIssue> checkSheet(const rtf::Document& document, std::span<const std::string> texts,
                                   Platform platform);

// Code notation of a platform: NES six or eight letters of AEGIKLNOPSTUVXYZ,
// SNES "XXXX-XXXX" in upper-case hexadecimal.
bool isCode(std::string_view code, Platform platform);

// The words between alternative code sets on an entry line: " -OR- " on NES
// sheets, " OR " on SNES sheets.
std::string_view alternativeSeparator(Platform platform);

}  // namespace quorvantis::sheets
