#!/usr/bin/env bash
# Screenshots of the Find window as a user drives it: Ctrl+F on the main
# window, "infinite lives" typed, a SNES code without its hyphen, the code's
# sheet opened with Down and Enter, and a query that matches nothing. Not run
# by ctest; look at the pictures afterwards. Ctrl+F in the Find window selects
# the query, so typing replaces it.
#
#   scripts/screens/find.sh PROGRAM OUT_DIR [WINDOW_MANAGER]
set -euo pipefail
. "$(dirname "$0")/session.sh"

retype() { xdotool key --window "$1" ctrl+f; xdotool type --window "$1" --delay 30 "$2"; sleep 0.5; }

start_program
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --window "$main" ctrl+f
find=$(window '^Find - Quorvantis$')
sleep 0.3
shot 1-find-empty

retype "$find" "infinite lives"
shot 2-find-infinite-lives

retype "$find" "2d800de1"
shot 3-find-code

xdotool key --window "$find" Down Return
sheet=$(window 'Super Mario World')
sleep 0.5
shot 4-code-sheet-opened-at-entry
xdotool mousemove --window "$sheet" 40 512 click 1   # Close
gone 'Super Mario World'
sleep 0.3
shot 5-back-in-find

retype "$find" "xyzzyq"
shot 6-find-no-match

