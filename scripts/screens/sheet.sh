#!/usr/bin/env bash
# Screenshots of sheet windows as a user opens them: the program on a private
# X display, a letter button clicked and a row double-clicked, for a short
# sheet (1942), the largest (Final Fantasy 3, top and scrolled), a bullet
# note (Squoon), alternative codes (RC Pro Am), the wider view (Lone Ranger)
# and the modeless sheet (Back to the Future). Not run by ctest; look at the
# pictures afterwards.
#
#   scripts/screens/sheet.sh PROGRAM OUT_DIR [WINDOW_MANAGER]
# With a window manager (for example openbox) the frames show too.
set -euo pipefail
. "$(dirname "$0")/session.sh"

start_program

click 12 71                      # NES "#"
open_row 0                       # 1942
sheet=$(window '^1942 \[NES\]')
sleep 0.5
shot 1-nes1942
# Select two entries with the mouse, then Tab on to Print: the selection
# stays highlighted.
xdotool mousemove --window "$sheet" 10 150 mousedown 1 mousemove --window "$sheet" 200 200 mouseup 1
xdotool key --window "$sheet" Tab
sleep 0.3
shot 2-nes1942-selection-focus-on-print
xdotool key --window "$sheet" Escape
sleep 0.3
shot 3-nes1942-after-escape
close_sheet "$sheet"
gone '^1942 \[NES\]'

click 156 175                    # SNES "F"
open_row 5                       # Final Fantasy 3
sheet=$(window 'Final Fantasy 3')
sleep 0.5
shot 4-final-fantasy-3
xdotool mousemove --window "$sheet" 300 300 click 1
xdotool key --window "$sheet" Next Next Next Next Next Next
sleep 0.3
shot 5-final-fantasy-3-scrolled
close_sheet "$sheet"
gone 'Final Fantasy 3'

click 36 119                     # NES "S"
open_row 30                      # Squoon
sheet=$(window '^Squoon')
sleep 0.5
shot 6-squoon
close_sheet "$sheet"
gone '^Squoon'

click 12 119                     # NES "R"
open_row 6                       # RC Pro Am
sheet=$(window '^RC Pro Am')
sleep 0.5
shot 7-rc-pro-am
close_sheet "$sheet"
gone '^RC Pro Am'

click 84 95                      # NES "L"
open_row 14                      # The Lone Ranger
sheet=$(window 'Lone Ranger')
sleep 0.5
shot 8-lone-ranger
close_sheet "$sheet"
gone 'Lone Ranger'

click 60 71                      # NES "B"
open_row 0                       # Back to the Future, modeless
sheet=$(window '^Back to the Future \[')
sleep 0.5
shot 9-back-to-the-future-modeless
close_sheet "$sheet"
gone '^Back to the Future \['
shot 10-main-again
