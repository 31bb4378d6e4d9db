#!/usr/bin/env bash
# End to end, as a user would: the installed program on a private X display,
# driven by real input events. Screenshots of each step go to ARTIFACT_DIR.
#
#   e2e.sh PROGRAM ARTIFACT_DIR
set -euo pipefail
prog=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png

pdfdir=
# The printout goes with the run, failed or not.
fail() { echo "e2e: $*" >&2; [ -z "$pdfdir" ] || rm -rf "$pdfdir"; exit 1; }
# Print on the test queue of scripts/cups-setup.sh unless told otherwise; it is
# chosen for this run's processes only, never made the system's default.
export PRINTER=${PRINTER:-QuorvantisPDF}
unset LPDEST

. "$(dirname "$0")/x-session.sh"
x_session_start

step=0
shot() { step=$((step + 1)); import -window root "$(printf '%s/%02d-%s.png' "$out" "$step" "$1")"; }
# cups-pdf writes the test queue's printouts into the queue's own folder, one
# for each job owner (scripts/cups-setup.sh); the printout is removed at the end.
pdfdir=/var/spool/cups-pdf/QuorvantisPDF/$(id -un)
stamp=$(mktemp)

"$prog" &
app=$!
main=$(window '^Quorvantis$') || fail "the main window did not appear"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
mainX=$X mainY=$Y
menu=$((HEIGHT - 512))   # the menu bar lies above the 721 x 512 client area
shot start

# NES "#": the first button of the NES grid (Left 0, Top 600 twips).
xdotool mousemove --window "$main" 12 $((menu + 52)) click 1
sleep 0.5
shot nes-number-list

# Double-click "1942", the first row of the list (Left 3285, Top 360 twips).
xdotool mousemove --window "$main" 260 $((menu + 33)) click --repeat 2 --delay 80 1
sheet=$(window '^1942 \[NES\] - Quorvantis$') || fail "no window captioned \"1942 [NES] - Quorvantis\""
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$sheet")"
[ "$X,$Y" = "$mainX,$mainY" ] || fail "the sheet window is at $X,$Y, the main window at $mainX,$mainY"
shot sheet-1942

# Space presses Print, which has the focus: one job on the printer.
xdotool windowfocus --sync "$sheet" key space
pdf=
for _ in $(seq 600); do
    pdf=$(find "$pdfdir" -name '*.pdf' -newer "$stamp" 2>/dev/null | head -n 1 || true)  # no folder until it prints
    [ -n "$pdf" ] && break
    sleep 0.1
done
[ -n "$pdf" ] || fail "no PDF arrived in $pdfdir"
sleep 1
text=$(pdftotext "$pdf" - 2>/dev/null)
grep -q "PASIOALE" <<<"$text" || fail "the printed sheet lacks the codes of 1942"
rm -rf "$pdfdir"
shot printed

# Close (Left 0, Top 7440 twips).
xdotool mousemove --window "$sheet" 40 512 click 1
gone '^1942 \[NES\] - Quorvantis$' || fail "Close left the sheet window open"
shot sheet-closed

# Stuff > About: open File, move right to Stuff, up to its last item.
xdotool mousemove --window "$main" 15 $((menu / 2)) click 1
sleep 0.3
xdotool key Right
sleep 0.3
xdotool key Up Return
about=$(window '^About Quorvantis$') || fail "Stuff > About opened no window"
sleep 0.5
shot about
xdotool windowfocus --sync "$about" key space
gone '^About Quorvantis$' || fail "Space on Close left the About window open"

# File > Exit (the last item of the File menu) ends the program with status 0.
xdotool mousemove --window "$main" 15 $((menu / 2)) click 1
sleep 0.3
shot file-menu
xdotool key Up Return
status=0
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "File > Exit did not end the program"
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
rm -f "$stamp"
echo "e2e: all steps passed; screenshots in $out"
