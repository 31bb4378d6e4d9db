#!/usr/bin/env bash
# Two builds of one source tree in different folders, at different times,
# give the same Debian package byte for byte. The tree is copied twice (its
# files dated at copying) into folders of other names and lengths, each copy
# is built with the build type and flags of BUILD_DIR, and the two packages
# are compared. BUILD_DIR's own package is not used: a compiler launcher
# such as ccache with a base folder hands the compiler relative file names,
# which end up in the programs.
#   deb-reproducible.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cache=$build/CMakeCache.txt
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
options=(-G Ninja "-DCMAKE_BUILD_TYPE=$(setting CMAKE_BUILD_TYPE)"
         "-DQUORVANTIS_DEBIAN_BUILDFLAGS=$(setting QUORVANTIS_DEBIAN_BUILDFLAGS)"
         -DQUORVANTIS_BUILD_TESTS=OFF -DQUORVANTIS_BUILD_BENCH=OFF)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvantis-builds.XXXXXXXX")
trap 'rm -rf "$work"' EXIT
umask 022

# package FOLDER: copies the tree to FOLDER/src, builds it in FOLDER/build and
# packs it into FOLDER/build/package.
package() {
    local copy=$1/src
    mkdir -p "$copy"
    # The files the tree is made of: those git knows (with their changes), or
    # everything but the build folders when the tree is no checkout.
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
            tar -xmf - -C "$copy"
    else
        (cd "$source" && tar --exclude=./build -cf - .) | tar -xmf - -C "$copy"
    fi
    cmake -S "$copy" -B "$1/build" "${options[@]}" >/dev/null
    cmake --build "$1/build" >"$1/build.log" 2>&1 || { tail -n 40 "$1/build.log" >&2; exit 1; }
    (cd "$1/build" && cpack -G DEB -B package >/dev/null)
}
package "$work/first"
sleep 1
package "$work/a-second-folder-of-another-length"
first=$(ls "$work"/first/build/package/quorvantis_*_*.deb)
second=$(ls "$work"/a-second-folder-of-another-length/build/package/quorvantis_*_*.deb)
if ! cmp -s "$first" "$second"; then
    echo "two builds of the same tree in different folders give different packages:" >&2
    mkdir "$work/x1" "$work/x2"
    dpkg-deb -R "$first" "$work/x1"
    dpkg-deb -R "$second" "$work/x2"
    diff -r "$work/x1" "$work/x2" >&2 || true
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
    exit 1
fi
echo "$(basename "$first"): the same bytes from two builds in different folders"
