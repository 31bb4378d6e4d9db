# Sourced by the scripts that drive the program on a private X display.
# x_session_start [WINDOW_MANAGER] starts Xvfb (and the window manager, if
# named), exports DISPLAY and ends them, and the program in $app, on exit.
# window NAME waits for a visible window so named and prints its id;
# gone NAME waits for it to close.
app=
x_wm=
x_session_start() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
    x_xvfb=$!
    read -r x_display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=:$x_display QT_QPA_PLATFORM=xcb
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
    trap x_session_end EXIT
    if [ -n "${1:-}" ]; then
        "$1" >/dev/null 2>&1 &
        x_wm=$!
        sleep 1
    fi
}
x_session_end() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$x_wm" ] && kill "$x_wm" 2>/dev/null || true
    kill "$x_xvfb" 2>/dev/null || true
}
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window \"$1\" did not close" >&2
    return 1
}
