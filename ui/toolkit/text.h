// Text between the libraries, which hold UTF-8 in standard strings, and Qt.
#pragma once

#include <QString>

#include <string_view>

namespace quorvantis::toolkit {

inline QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace quorvantis::toolkit
