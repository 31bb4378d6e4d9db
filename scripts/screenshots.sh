#!/usr/bin/env bash
# The README's pictures, taken from the real program on a private X display
# and driven with real input events: the main window with the NES "M" list
# and a row selected, that row's code sheet, the Find window (File > Find...,
# Ctrl+F) with a search typed, the same sheet opened with File > Open ROM...
# (Ctrl+O) from a synthetic ROM and checked against it, the About window, and
# the Play dialog of 1942 (F5 in its sheet) with codes chosen and a synthetic
# ROM, made here and removed afterwards, whose bytes make most of the codes fit;
# then Your Games (File > Your Games..., Ctrl+G) on a folder of synthetic ROMs
# (scripts/screens/synthetic_games.py), remembered in a configuration folder
# of its own, so the user's own remembered folders are neither read nor written.
#
#   scripts/screenshots.sh [PROGRAM [OUT_DIR]]
#
# Without PROGRAM it builds the program in build/release first, as ./run
# does. OUT_DIR defaults to docs/screenshots. A program without the Find
# window gets no Find picture; the script says so and takes the others.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" xvfb xdotool x11-utils imagemagick python3

prog=${1:-}
out=${2:-$root/docs/screenshots}
if [ -z "$prog" ]; then
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVANTIS_BUILD_TESTS=OFF >/dev/null
    cmake --build "$root/build/release" --target Quorvantis
    prog=$root/build/release/ui/Quorvantis
fi
mkdir -p "$out"

. "$root/tests/e2e/x-session.sh"
x_session_start
# Only the program's own pictures: fonts and scale as on a plain desktop.
unset QT_SCALE_FACTOR QT_FONT_DPI QT_SCREEN_SCALE_FACTORS

# A window's picture, its inside as the program draws it; written beside the
# target first and renamed over it, so an old picture is replaced whole.
shot() {
    import -window "$1" "$out/.$2.png"
    mv -f "$out/.$2.png" "$out/$2.png"
    echo "$out/$2.png"
}

# The remembered folders of Your Games: a folder of synthetic games, in a
# configuration folder made for this run.
games_dir=$(mktemp -d -t games.XXXXXX)
python3 "$root/scripts/screens/synthetic_games.py" "$games_dir/games" "$games_dir/config"
export XDG_CONFIG_HOME=$games_dir/config

"$prog" &
app=$!
main=$(window '^Quorvantis$')
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
menu=$((HEIGHT - 512)) # the menu bar lies above the 721 x 512 client area

# NES "M": column 4, row 1 of the NES grid (Left 1440, Top 960 twips);
# then "Mega Man 2", the list's twelfth row, 13 pixels a row.
xdotool mousemove --window "$main" 108 $((menu + 76)) click 1
sleep 0.3
row_y=$((menu + 24 + 7 + 13 * 11))
xdotool mousemove --window "$main" 300 "$row_y" click 1
sleep 0.3
xdotool mousemove --window "$main" 700 $((menu + 500)) # the pointer out of the way
sleep 0.3
shot "$main" main-window

xdotool mousemove --window "$main" 300 "$row_y" click --repeat 2 --delay 80 1
sheet=$(window '^Mega Man 2 \[NES\] - Quorvantis$')
sleep 0.7
shot "$sheet" sheet-window
xdotool mousemove --window "$sheet" 40 512 click 1 # Close
gone '^Mega Man 2 \[NES\] - Quorvantis$'
sleep 0.3

# The Find window, where the program has one.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
# Typed through the server like a real keyboard: a Ctrl+F sent to the window
# alone, followed by typed keys, makes the first typed "f" read as its repeat.
xdotool key ctrl+f
if find=$(timeout 5 xdotool search --sync --onlyvisible --name '^Find - Quorvantis$' | head -n 1) && [ -n "$find" ]; then
    sleep 0.3
    xdotool windowfocus --sync "$find" 2>/dev/null || true
    xdotool type --delay 120 "infinite lives"
    sleep 1
    shot "$find" find-window
    xdotool windowclose "$find" 2>/dev/null || true
    gone '^Find - Quorvantis$' || true
else
    echo "no Find window (File > Find... or Ctrl+F) in this program: find-window.png not taken" >&2
fi

# File > Open ROM... (Ctrl+O) with a synthetic "Mega Man 2 (USA).nes": zero
# bytes with the compare bytes of nine of the sheet's twelve codes planted in
# three of its 8 KiB banks, and the four last bytes chosen so that its CRC-32
# is the USA release's. Never a real ROM.
rom_dir=$(mktemp -d)
python3 - "$rom_dir/Mega Man 2 (USA).nes" "$root/scripts/screens" <<'PY'
import sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
from synthetic_games import forged
planted = [(0xC1B6, 0xC6), (0xE5A1, 0x8D), (0x8073, 0x03), (0x8A71, 0x04), (0x834F, 0x30)]
content = bytearray(16 * 0x4000)  # MMC1, 256 KiB of PRG, no CHR
for address, compare in planted:
    for bank in range(3):
        content[bank * 0x2000 + (address & 0x1FFF)] = compare
open(sys.argv[1], "wb").write(b"NES\x1a" + bytes([16, 0, 0x10, 0]) + bytes(8) + forged(content, 0x0FCFC04D))
PY
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key ctrl+o
window '^Open ROM' >/dev/null
sleep 0.5
xdotool type --delay 40 "$rom_dir/Mega Man 2 (USA).nes"
xdotool key Return
sheet=$(window '^Mega Man 2 \[NES\] - Quorvantis$')
sleep 0.7
xdotool mousemove --window "$sheet" 700 500 # the pointer out of the way
sleep 0.2
shot "$sheet" sheet-rom
xdotool mousemove --window "$sheet" 40 512 click 1 # Close
gone '^Mega Man 2 \[NES\] - Quorvantis$'
rm -rf "$rom_dir"
sleep 0.3

# Stuff > About: the second menu, its fourth entry after the separator.
xdotool mousemove --window "$main" 50 10 click 1
sleep 0.4
xdotool key --clearmodifiers Down Down Down Return
about=$(window '^About Quorvantis$')
sleep 0.7
xdotool mousemove --window "$about" 600 320 # the pointer away from the links
sleep 0.2
shot "$about" about-window
xdotool windowfocus --sync "$about" key space
gone '^About Quorvantis$'

# The Play dialog, where the program has one: 1942 (NES "#", the first row),
# F5, three codes checked and one of the user's own, and the ROM typed in.
rom_dir=$(mktemp -d -t roms.XXXXXX)
rom="$rom_dir/1942 (Japan, USA).nes"
{ printf 'NES\x1a\x02\x01'; head -c $((10 + 0x8000 + 0x2000)) /dev/zero; } >"$rom"
poke() { printf "\\x$2" | dd of="$rom" bs=1 seek=$((16 + $1 - 0x8000)) conv=notrunc status=none; }
for at in D851:03 B7DE:02 B84B:02 B859:02 B824:CE D309:CE F813:29; do poke "0x${at%:*}" "${at#*:}"; done
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 12 $((menu + 52)) click 1
sleep 0.3
xdotool mousemove --window "$main" 300 $((menu + 31)) click --repeat 2 --delay 80 1
sheet=$(window '^1942 \[NES\] - Quorvantis$')
sleep 0.5
xdotool key F5
if play=$(timeout 5 xdotool search --sync --onlyvisible --name '^Play - 1942' | head -n 1) && [ -n "$play" ]; then
    sleep 0.5
    xdotool key space Down Down Down Down Down Down Down space Down space Tab
    xdotool type --delay 60 "SXIOPO"
    xdotool key Tab
    xdotool type --delay 10 "$rom"
    xdotool key Tab
    sleep 1
    shot "$play" play-dialog
    xdotool key Escape
    gone '^Play - 1942' || true
else
    echo "no Play dialog (F5 in a sheet window) in this program: play-dialog.png not taken" >&2
fi
rm -rf "$rom_dir"
xdotool mousemove --window "$sheet" 40 512 click 1 # Close
gone '^1942 \[NES\] - Quorvantis$'

# Your Games, where the program has it: the remembered folder scanned, the
# table sorted by file name and a row chosen.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key ctrl+g
if games=$(timeout 5 xdotool search --sync --onlyvisible --name '^Your Games$' | head -n 1) && [ -n "$games" ]; then
    sleep 3 # the scan done, and the notice of its end (2.5 s) gone
    xdotool windowfocus --sync "$games" 2>/dev/null || true
    xdotool key Tab Down Down
    xdotool mousemove --window "$games" 880 480 # the pointer out of the way
    sleep 0.5
    shot "$games" your-games
    xdotool key Escape
else
    echo "no Your Games window (File > Your Games..., Ctrl+G) in this program: your-games.png not taken" >&2
fi
rm -rf "$games_dir"
