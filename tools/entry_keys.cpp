/*
 * Builds the message for a sheet key that names no entry. It suggests the catalogue keys whose
 * entry matches the given key once a leading article is stripped and condensed reduces it to
 * lower-case letters and digits. An entry matches through its key, its key past keyPrefix of its
 * platform, its window title or its list text, the last two also with ", The" or ", A" taken out.
 */
#include "tools/entry_keys.h"

#include <vector>

#include "catalogue/catalogue.h"

namespace quorvantis {

namespace {

// Letters and digits only, letters in lower case: "Mega Man 2" -> "megaman2".
std::string condensed(std::string_view text) {
    std::string out;
    // Only ASCII letters and digits survive; spaces, punctuation and every non-ASCII byte are
    // dropped.
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

// A title with an article moved to its end ("Legend of Zelda, The") also
// without it.
std::string withoutArticle(std::string_view title) {
    // Only the first article found is removed, with ", The" tried before ", A".
    for (const std::string_view article : {", The", ", A"}) {
        const std::size_t at = title.find(article);
        if (at != std::string_view::npos)
            return std::string(title.substr(0, at)) + std::string(title.substr(at + article.size()));
    }
    return std::string(title);
}

bool names(const CatalogueEntry& entry, std::string_view wanted) {
    const std::string_view key = entry.key;
    std::vector<std::string> forms{condensed(key), condensed(key.substr(keyPrefix(entry.platform).size())),
                                   condensed(entry.windowTitle), condensed(withoutArticle(entry.windowTitle))};
    if (entry.listText) {
        forms.push_back(condensed(*entry.listText));
        forms.push_back(condensed(withoutArticle(*entry.listText)));
    }
    for (const std::string& form : forms)
        if (form == wanted) return true;
    return false;
}

}  // namespace

std::string unknownKeyMessage(std::string_view key) {
    std::string message = "no entry has the key '" + std::string(key) + "'";
    // "The Legend of Zelda" as the catalogue writes it, "Legend of Zelda, The".
    std::string_view title = key;
    for (const std::string_view article : {"the ", "The ", "THE ", "a ", "A "})
        if (title.starts_with(article)) title.remove_prefix(article.size());
    // For "The Legend of Zelda", "The " is cut and wanted is "legendofzelda", which matches a
    // window title "Legend of Zelda, The" after withoutArticle and condensed.
    const std::string wanted = condensed(title);
    std::vector<std::string_view> keys;
    // A key with no letters or digits gets no suggestions, because wanted is empty.
    if (!wanted.empty())
        for (const CatalogueEntry& entry : Catalogue::instance().entries())
            if (names(entry, wanted)) keys.push_back(entry.key);
    // No match, or more than four, points to find instead of listing keys.
    if (keys.empty() || keys.size() > 4) return message + "; find it with: quorvantis-sheets find WORD...";
    message += "; did you mean ";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The keys are joined as "a, b or c"; a single match is just the key.
        if (i > 0) message += i + 1 == keys.size() ? " or " : ", ";
        message += keys[i];
    }
    return message + "?";
}

}  // namespace quorvantis
