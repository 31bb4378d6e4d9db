#!/usr/bin/env bash
# Screenshots of the information windows as a user opens them: the program on
# a private X display, Stuff > NES Specs, SNES Specs and About through the
# menu, a link click (with BROWSER recording the address), and the About
# window made larger. Not run by ctest; look at the pictures afterwards.
#
#   scripts/screens/info.sh PROGRAM OUT_DIR [WINDOW_MANAGER]
# With a window manager (for example openbox) the frames show too.
set -euo pipefail
. "$(dirname "$0")/session.sh"
rm -f "$out"/opened.txt

# A "browser" that writes down the address it is given.
browser=$(mktemp)
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$out" >"$browser"
chmod +x "$browser"

export BROWSER=$browser

start_program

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
