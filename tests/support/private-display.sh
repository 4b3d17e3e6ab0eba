#!/usr/bin/env bash
# Runs a command on an X server of its own: a fresh Xvfb that no other test and no desktop shares.
# Tests that open windows, menus or dialogs or take keyboard focus run through this, so that
# tests running in parallel never see each other's windows or take each other's focus, and
# nothing appears on the desktop of the person running them.
#
#   private-display.sh <command> [arguments...]
#
# Xvfb chooses a free display number itself (-displayfd) and reports it only once it accepts
# connections, so starting many at once is safe and nothing has to sleep. Without Xvfb the
# command runs with no display at all (window tests then skip themselves, as they say).
# The command's exit status is this script's.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "private-display: Xvfb is not installed; running without a display" >&2
    exec env -u DISPLAY "$@"
fi

dir="$(mktemp -d)"
xvfb_pid=""
cleanup()
{
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

# -displayfd writes the display number, then a newline, once the server is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!

limit=20
deadline=$((SECONDS + limit))
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "private-display: Xvfb exited before it reported a display:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "private-display: Xvfb reported no display within ${limit} s:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done

status=0
DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
exit "$status"
