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

# A scratch home: the app keeps its settings and preset folders there, not in the real one.
home="$(mktemp -d)"
HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

fail()
{
    echo "standalone-window: $*"
    echo "--- the app's output:"
    cat "$home/app.log"
    exit 1
}

# Prints the id of a viewable window titled "Quorvel" whose _NET_WM_PID is the app's, if there is
# one yet. A window may vanish while the tree is read; that is only "not yet".
app_window()
{
    local tree id
    tree="$(xwininfo -root -tree 2>/dev/null)" || return 0
    for id in $(awk '/^ *0x[0-9a-f]+ "Quorvel"/ { print $1 }' <<<"$tree"); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $pid" || continue
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || continue
        echo "$id"
        return 0
    done
}

window=""
deadline=$((SECONDS + window_wait))
while [ -z "$window" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the app exited before it showed its window"
    [ "$SECONDS" -lt "$deadline" ] \
        || fail "no viewable window titled \"Quorvel\" of the app's process $pid within ${window_wait} s"
    sleep 0.2
    window="$(app_window)"
done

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
