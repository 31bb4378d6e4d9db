// The character sets of the RTF files besides UTF-8 (base/utf8.h): code page
// 1252 both ways and what the bytes of the Symbol font show.
#pragma once

namespace quorvantis::rtf {

// The character a byte stands for in code page 1252. The five bytes that code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their code.
char32_t fromCp1252(unsigned char byte);

// The code page 1252 byte of a character, or -1 when the code page has none
// (the five unassigned bytes have none either).
int toCp1252(char32_t cp);

// The character a byte shows in the Symbol font (0xB7 is U+2022 BULLET);
// bytes the font leaves empty keep their code.
char32_t fromSymbol(unsigned char byte);

}  // namespace quorvantis::rtf
