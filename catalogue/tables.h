// The raw index tables from which the catalogue is built (nes_index.cpp,
// snes_index.cpp) and the compiled-in document tree (generated at build time).
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "catalogue/catalogue.h"

namespace quorvantis::tables {

struct RowRecord {
    char group;  // '#' or 'A' ... 'Z'
    std::string_view listText;
    std::string_view entryKey;  // empty: the row opens nothing
    WindowMode mode;
    std::string_view windowTitle;  // empty: the list text without a trailing space
    std::string_view documentFile;  // empty: derived from the window title; a
        // value with a backslash is the whole path
};

struct LooseEntryRecord {
    std::string_view key;
    char group;
    std::string_view windowTitle;
    std::string_view documentFile;
};

extern const RowRecord kNesRows[];
extern const std::size_t kNesRowCount;
extern const LooseEntryRecord kNesLooseEntries[];
extern const std::size_t kNesLooseEntryCount;
extern const RowRecord kSnesRows[];
extern const std::size_t kSnesRowCount;
extern const LooseEntryRecord kSnesLooseEntries[];
extern const std::size_t kSnesLooseEntryCount;

// One file of the document tree, compiled in byte for byte.
struct EmbeddedDocument {
    std::string_view path;  // relative, with '/': "NES/RTF/#/1942.rtf"
    std::string_view bytes;
};

// Every compiled-in document, sorted by path.
std::span<const EmbeddedDocument> embeddedDocuments();

}  // namespace quorvantis::tables
