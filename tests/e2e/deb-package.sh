#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks what it carries and has
# lintian check it as Debian would: no error and no warning.
#   deb-package.sh BUILD_DIR
set -euo pipefail
cd "$1"
rm -rf package
# Packed under umask 022, as dpkg-buildpackage packs: cpack writes the
# members' modes into the .deb as the umask leaves them.
umask 022
cpack -G DEB -B package >/dev/null
deb=$(ls package/quorvantis_*_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
id=example.quorvantis.Quorvantis
for f in ./usr/games/Quorvantis ./usr/share/man/man6/Quorvantis.6.gz \
         ./usr/games/quorvantis-sheets ./usr/share/man/man6/quorvantis-sheets.6.gz \
         ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/icons/hicolor/96x96/apps/$id.png \
         ./usr/share/icons/hicolor/256x256/apps/$id.png \
         ./usr/share/doc/quorvantis/copyright ./usr/share/doc/quorvantis/changelog.gz \
         ./usr/share/doc/quorvantis/CREDITS.md; do
    grep -qxF "$f" <<<"$contents" || { echo "$deb lacks $f" >&2; exit 1; }
done
if grep -q '^./usr/share/doc/Quorvantis' <<<"$contents"; then
    echo "$deb has documentation outside /usr/share/doc/quorvantis" >&2
    exit 1
fi
[ "$(dpkg-deb -f "$deb" Version)" = "0.2.0.1" ] || { echo "wrong package version" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "the package does not depend on Qt" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Suggests)" = "retroarch, libretro-nestopia, libretro-bsnes-mercury-balanced" ] ||
    { echo "the package does not suggest RetroArch and its cores" >&2; exit 1; }

# Reproducible: packing the same build again, later, gives the same bytes.
sleep 1
cpack -G DEB -B package-again >/dev/null
again=$(ls package-again/quorvantis_*_*.deb)
if ! cmp -s "$deb" "$again"; then
    echo "two packages of the same build differ:" >&2
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2 || true
    exit 1
fi
rm -rf package-again

# The desktop entry names one main category, and the AppStream metadata
# launches it under the same id.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
categories=$(sed -n 's/^Categories=//p' "$tree/usr/share/applications/$id.desktop")
main=0
for c in ${categories//;/ }; do
    case $c in
        AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | \
            Settings | System | Utility) main=$((main + 1)) ;;
    esac
done
[ "$main" -eq 1 ] || { echo "the desktop entry has $main main categories: $categories" >&2; exit 1; }
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$tree/usr/share/metainfo/$id.metainfo.xml" ||
    { echo "the AppStream metadata does not launch $id.desktop" >&2; exit 1; }

# A tree built with Debian's build flags gives hardened programs: stack
# protector and read-only relocations.
if grep -q '^QUORVANTIS_DEBIAN_BUILDFLAGS:BOOL=ON' CMakeCache.txt; then
    for program in usr/games/Quorvantis usr/games/quorvantis-sheets; do
        grep -q '__stack_chk_fail' <<<"$(readelf -Ws --dyn-syms "$tree/$program")" ||
            { echo "$program is built without the stack protector" >&2; exit 1; }
        grep -q 'GNU_RELRO' <<<"$(readelf -lW "$tree/$program")" || { echo "$program has no RELRO" >&2; exit 1; }
    done
fi

# The changelog as Debian writes it: gzip -9n (no file name, no time stamp),
# its newest entry the package's version.
gz=$tree/usr/share/doc/quorvantis/changelog.gz
[ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = "0000000000" ] ||
    { echo "changelog.gz carries a file name or a time stamp" >&2; exit 1; }
head -n 1 <(zcat "$gz") | grep -qF "quorvantis (0.2.0.1) " || { echo "changelog.gz does not start at 0.2.0.1" >&2; exit 1; }
head -n 1 "$tree/usr/share/doc/quorvantis/copyright" |
    grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    { echo "the copyright file is not machine-readable" >&2; exit 1; }

# lintian: every error and every warning fails the package.
if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1); then
    echo "lintian on $deb:" >&2
    echo "$report" >&2
    exit 1
fi
echo "$deb: contents, dependencies and lintian as expected"
grep -v "root privileges" <<<"$report" || true
