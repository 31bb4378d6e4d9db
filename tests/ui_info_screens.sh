#!/usr/bin/env bash
# Screenshots of the information windows as a user opens them: the program on
# a private X display, Stuff > NES Specs, SNES Specs and About through the
# menu, a link click (with BROWSER recording the address), and the About
# window made larger. Not run by ctest; look at the pictures afterwards.
#
#   ui_info_screens.sh PROGRAM OUT_DIR [WINDOW_MANAGER]
# With a window manager (for example openbox) the frames show too.
set -euo pipefail
prog=$1
out=$2
wm=${3:-}
mkdir -p "$out"
rm -f "$out"/*.png "$out"/opened.txt

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
app=
wmpid=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# A "browser" that writes down the address it is given.
browser=$(mktemp)
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$out" >"$browser"
chmod +x "$browser"

export DISPLAY=:$display QT_QPA_PLATFORM=xcb BROWSER=$browser
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

shot() { import -window root "$out/$1.png"; }
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window \"$1\" did not close" >&2
    return 1
}

if [ -n "$wm" ]; then
    "$wm" >/dev/null 2>&1 &
    wmpid=$!
    sleep 1
fi

"$prog" &
app=$!
main=$(window '^Quorvantis$')
sleep 0.5

# Stuff is the second menu; its items: NES Specs, SNES Specs, separator, About.
stuff() {
    xdotool mousemove --window "$main" 50 10 click 1
    sleep 0.4
    xdotool key --clearmodifiers $(printf 'Down %.0s' $(seq "$1")) Return
}

stuff 1
specs=$(window '^NES Specs$')
sleep 0.5
xdotool windowfocus --sync "$specs" type "typed "
shot 1-nes-specs
xdotool windowfocus --sync "$specs" key Escape
sleep 0.3
shot 2-nes-specs-after-escape
xdotool windowfocus --sync "$specs" key Tab space
gone '^NES Specs$'

stuff 2
specs=$(window '^SNES Specs$')
sleep 0.5
shot 3-snes-specs
xdotool windowfocus --sync "$specs" key Tab Return
gone '^SNES Specs$'

stuff 3
about=$(window '^About Quorvantis$')
sleep 0.5
shot 4-about
# Label14, the third site's address (Left 7560, Top 360 twips).
xdotool mousemove --window "$about" 520 30 click 1
sleep 1.5
shot 5-about-after-link
xdotool windowsize "$about" 800 420
sleep 0.5
shot 6-about-larger
xdotool windowsize "$about" 400 200
sleep 0.5
shot 7-about-smaller
xdotool windowfocus --sync "$about" key space
gone '^About Quorvantis$'
shot 8-main-again

cat "$out/opened.txt" 2>/dev/null || echo "no address was opened"
rm -f "$browser"
