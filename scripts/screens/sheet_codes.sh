#!/usr/bin/env bash
# Screenshots of the sheet window's code commands as a user meets them: the
# tooltip over a code of 1942 and over a clashing code of Ninja Gaiden, the
# context menu from the mouse and from Shift+F10, and the save dialog of
# Save as PDF..., which saves OUT_DIR/1942.pdf. Not run by ctest; look at the
# pictures (and the PDF) afterwards.
#
#   scripts/screens/sheet_codes.sh PROGRAM OUT_DIR [WINDOW_MANAGER]
set -euo pipefail
. "$(dirname "$0")/session.sh"
rm -f "$out"/1942.pdf

start_program

# Rest the pointer on a point of the sheet window until its tooltip shows.
hover() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool mousemove_relative 1 0; sleep 1.5; }

click 12 71                      # NES "#"
open_row 0                       # 1942
sheet=$(window '^1942 \[NES\]')
sleep 0.5
hover "$sheet" 60 120   # PASIOALE
shot 1-tooltip-pasioale
xdotool mousemove --window "$sheet" 60 470 click 3   # OZOYUEPX + OZVULSPX
sleep 0.5
shot 2-context-menu-mouse
xdotool key Escape
sleep 0.3
xdotool mousemove --window "$sheet" 300 470 click 1   # the text cursor on entry 10
xdotool key shift+F10
sleep 0.5
shot 3-context-menu-shift-f10
xdotool key Escape
sleep 0.3
xdotool key Menu
sleep 0.5
shot 4-context-menu-menu-key
xdotool key Escape                 # one menu: nothing is left open
sleep 0.5
shot 5-after-escape
xdotool key ctrl+s
dialog=$(window '^Save as PDF')
sleep 0.5
shot 6-save-as-pdf-dialog
xdotool key ctrl+a
xdotool type --delay 20 "$out/1942.pdf"
xdotool key Return
gone '^Save as PDF'
sleep 0.5
close_sheet "$sheet"
gone '^1942 \[NES\]'

click 132 95                     # NES "N"
open_row 5                       # Ninja Gaiden
sheet=$(window '^Ninja Gaiden \[')
sleep 0.5
hover "$sheet" 100 470           # ESTSSI of EOTSSI + ESTSSI + AOTSSI
shot 7-tooltip-clash
close_sheet "$sheet"
gone '^Ninja Gaiden \['
