#!/usr/bin/env bash
# The program as a screen reader meets it: on a private X display, with a
# D-Bus session and an AT-SPI registry of its own, atspi_check.py reads the
# accessible tree of every window and moves the focus with real key events.
# The trees it read go to ARTIFACT_DIR.
#
#   atspi.sh PROGRAM ARTIFACT_DIR
set -euo pipefail
prog=$1
out=$2

# A session bus of our own, ended with the test: the accessibility bus and
# the registry are started on it on demand and end with it.
if [ -z "${QUORVANTIS_ATSPI_SESSION:-}" ]; then
    export QUORVANTIS_ATSPI_SESSION=1
    dbus-run-session -- "$0" "$@" 2>&1 | grep -v --line-buffered -e 'Failed to set fd limit' \
        -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry daemon is running'
    exit "${PIPESTATUS[0]}"
fi

mkdir -p "$out"
rm -f "$out"/tree-*.txt
scratch=$(mktemp -d)
# Nothing of the session is written outside the scratch directory.
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export GSETTINGS_BACKEND=memory
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Your Games remembers a folder of synthetic games (never real ROMs), in the
# scratch configuration folder: the user's own remembered folders are
# neither read nor written.
/usr/bin/python3 "$(dirname "$0")/../../scripts/screens/synthetic_games.py" "$scratch/games" "$XDG_CONFIG_HOME"

. "$(dirname "$0")/../e2e/x-session.sh"
x_session_start
cleanup() { x_session_end; rm -rf "$scratch"; }
trap cleanup EXIT

# Qt joins the accessibility bus whether or not a screen reader has asked.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$prog" &
app=$!

status=0
/usr/bin/python3 "$(dirname "$0")/atspi_check.py" "$app" "$out" || status=$?
if [ "$status" -eq 0 ]; then
    # The check ended the program with Ctrl+Q.
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || echo "atspi: the program ended with status $status" >&2
fi
exit "$status"
