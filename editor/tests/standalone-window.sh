#!/usr/bin/env bash
# Starts the standalone app on the current X display, waits for its window, writes a screenshot of
# it and checks that the editor (not an empty window) is on it. Exits 77 (skipped) without a display.
# CTest runs it on an X server of its own (tests/support/private-display.sh); even so it takes only
# a window that the app's own process made, never one that merely shares its title.
#
#   standalone-window.sh <standalone executable> <screenshot.png>
set -euo pipefail

app="$1"
shot="$2"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi

window_wait=30
import_limit=30

source "$(dirname "$0")/standalone-app.sh"
start_app "$app"
window="$(wait_for_app_window "$window_wait")"

# Let the editor's timer run a few ticks before the picture.
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the app exited after it showed its window"

rm -f "$shot"
status=0
timeout -k 5 "$import_limit" import -window "$window" "$shot" || status=$?
# 124: stopped at the limit; 137: killed 5 s later.
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    fail "import took more than ${import_limit} s to capture window $window"
fi
[ "$status" -eq 0 ] && [ -s "$shot" ] || fail "import could not capture window $window (status $status)"

size="$(identify -format '%w %h' "$shot")"
read -r width height <<<"$size"
# The editor is 600 x 360 at least and fills the bottom of the window (the window adds its title
# bar and may add a notice bar above it). Colours are counted only inside the editor's part, away
# from its edges: a window without the editor is one flat colour there, while the title and
# notice bars alone have hundreds of colours from their anti-aliased text.
colours="$(convert "$shot" -gravity South -crop 560x300+0+20 +repage -format '%k' info:)"
echo "screenshot $shot of window $window: $width x $height, $colours colours in the editor's part"

if [ "$width" -lt 600 ] || [ "$height" -lt 360 ] || [ "$colours" -lt 200 ]; then
    fail "the window does not show the editor ($width x $height, $colours colours in the editor's part)"
fi
