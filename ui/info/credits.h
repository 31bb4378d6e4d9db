// The credits of the About window, in one place: the three web sites, their
// addresses and the sentences about them. The link labels show these
// addresses as they are, and no other address is ever opened.
#pragma once

#include <QString>
#include <array>

namespace quorvantis::ui::credits {

// The program's own home. Quorvantis has no public web site yet, so its home
// is a reserved example domain; change it here when it gets one.
#define QUORVANTIS_HOME_ADDRESS "https://quorvantis.example/"

// First site: the program's home and its maker's own domain.
inline constexpr char kHomeName[] = "Quorvantis";
inline constexpr char kHomeAddress[] = QUORVANTIS_HOME_ADDRESS;
inline constexpr char kHomeDescription[] = "The home of Quorvantis, on its maker's own domain.";
// The maker's own page on the first site.
inline constexpr char kMakerAddress[] = QUORVANTIS_HOME_ADDRESS "maker/";

// Second site: the public database the codes and game facts come from.
inline constexpr char kCodesName[] = "libretro-database";
inline constexpr char kCodesAddress[] = "https://github.com/libretro/libretro-database";
inline constexpr char kCodesThanks[] =
    "Thanks to its contributors for much of the game information and Game Genie codes used in this program.";

// Third site: the other public database the data draws on.
inline constexpr char kFactsName[] = "WebNES";
inline constexpr char kFactsAddress[] = "https://github.com/peteward44/WebNES";

#undef QUORVANTIS_HOME_ADDRESS

// Every address a link label may open.
inline constexpr std::array<const char*, 4> kLinkAddresses = {kHomeAddress, kMakerAddress, kCodesAddress,
                                                              kFactsAddress};

inline bool isLinkAddress(const QString& address) {
    for (const char* known : kLinkAddresses)
        if (address == QLatin1String(known)) return true;
    return false;
}

}  // namespace quorvantis::ui::credits
