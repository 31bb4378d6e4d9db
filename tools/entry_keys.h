// Entry keys on the command line: what to tell when a KEY names no entry.
#pragma once

#include <string>
#include <string_view>

namespace quorvantis {

// "no entry has the key 'KEY'", and how to get on: the keys of the entries
// whose title (or key) the text names, whatever its case, spaces and
// punctuation ("; did you mean nesMegaMan2?" for "Mega Man 2"), or else how
// to find a key ("; find it with: quorvantis-sheets find WORD...").
std::string unknownKeyMessage(std::string_view key);

}  // namespace quorvantis
