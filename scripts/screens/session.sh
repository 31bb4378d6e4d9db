# Sourced by the screenshot scripts beside it (find.sh, info.sh, sheet.sh,
# sheet_codes.sh), which are called as
#   scripts/screens/SCRIPT PROGRAM OUT_DIR [WINDOW_MANAGER]
# Sets prog and out (made, as an absolute path, with its old pictures
# removed) and starts the private X display of tests/e2e/x-session.sh, with the
# window manager if one is named. Then:
#   shot NAME          the whole screen into OUT_DIR/NAME.png
#   start_program      the program in $app, its main window's id in $main
#   click X Y          a click at that point of the main window
#   open_row N         a double-click on row N of the list rectangle
#   close_sheet ID     a click on the Close button of that sheet window
prog=$1
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/*.png

. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/x-session.sh"
x_session_start "${3:-}"

shot() { import -window root "$out/$1.png"; }

start_program() {
    "$prog" &
    app=$!
    main=$(window '^Quorvantis$')
    sleep 0.5
}

# Positions in frmMain (pixels from the top-left of the window's inside,
# menu bar included): the letter buttons, and rows of the list rectangle,
# 13 pixels apart from y = 45.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.3; }
open_row() { xdotool mousemove --window "$main" 280 $((51 + 13 * $1)) click --repeat 2 --delay 80 1; }
close_sheet() { xdotool mousemove --window "$1" 40 512 click 1; }
