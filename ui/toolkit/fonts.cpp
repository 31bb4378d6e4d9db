#include "ui/toolkit/fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace quorvantis::toolkit {

void installFonts() {
    struct Substitution {
        const char* family;
        const char* substitute;
    };
    static constexpr Substitution kSubstitutions[] = {
        {"MS Sans Serif", "Liberation Sans"},    {"Verdana", "DejaVu Sans"},         {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"Symbol", "DejaVu Sans"},
    };
    for (const auto& s : kSubstitutions)
        QFont::insertSubstitution(QString::fromLatin1(s.family), QString::fromLatin1(s.substitute));
    QApplication::setFont(windowFont());
    // The font database is read here, before any window is built, rather
    // than at a window's first measurement. Reading it, fontconfig lists every
    // installed font into temporary memory (well over 1 MiB on a desktop with
    // 1700 fonts); freed before the windows take theirs, it is used again
    // instead of adding to the program's peak size.
    (void)QFontDatabase::families();
}

QFont makeFont(const QString& family, qreal points, bool bold, bool underline) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QFont windowFont() { return makeFont(QStringLiteral("MS Sans Serif"), 8.25); }

}  // namespace quorvantis::toolkit
