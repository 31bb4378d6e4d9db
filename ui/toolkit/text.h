// Text between the libraries, which hold UTF-8 in standard strings, and Qt.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace quorvantis::toolkit {

inline QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The toolkit's failures are causes worded for the user, in lower case and
// ending with a full stop ("no default printer is installed."): an Error
// whose message is that cause, and the cause back as a QString.
inline Error failure(const QString& cause) { return errorOf(cause.toStdString()); }
inline QString causeOf(const Error& error) { return fromUtf8(error.message); }

// A message as a sentence: a capital first letter, a full stop at the end.
inline QString sentence(QString text) {
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// A fault as the end of a sentence that names the thing itself:
// "Permission denied" -> "permission denied.".
inline QString sentenceEnd(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toLower();
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

// A count and its noun: "1 code", "3 codes".
inline QString plural(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace quorvantis::toolkit
