# Installs the Debian packages that are missing, and nothing else.
# Sourced by ./run and ./test:  need_packages PKG...
need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and running the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ nlohmann-json3-dev zlib1g-dev libarchive-dev qt6-base-dev libgl-dev libqt6printsupport6 qt6-qpa-plugins
                libcups2-dev dpkg-dev
                fonts-dejavu-core fonts-liberation xdg-utils)
# What the tests need on top.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev rhash p7zip-full time
               cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
               xvfb xdotool x11-utils imagemagick desktop-file-utils appstream lintian
               dbus at-spi2-core python3 python3-pyatspi
               retroarch libretro-nestopia libretro-bsnes-mercury-balanced)
