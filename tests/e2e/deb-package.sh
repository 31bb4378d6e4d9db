#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it carries.
#   deb-package.sh BUILD_DIR
set -euo pipefail
cd "$1"
rm -rf package
cpack -G DEB -B package >/dev/null
deb=$(ls package/quorvantis_*_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/Quorvantis ./usr/share/applications/quorvantis.desktop \
         ./usr/share/icons/hicolor/48x48/apps/quorvantis.png ./usr/share/icons/hicolor/256x256/apps/quorvantis.png \
         ./usr/share/metainfo/example.quorvantis.Quorvantis.metainfo.xml; do
    grep -qxF "$f" <<<"$contents" || { echo "$deb lacks $f" >&2; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "0.2.0.1" ] || { echo "wrong package version" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "the package does not depend on Qt" >&2; exit 1; }
echo "$deb: contents and dependencies as expected"
