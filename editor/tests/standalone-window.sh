#!/usr/bin/env bash
# Starts the standalone app on the current X display, waits for its window, writes a screenshot of
# it and checks that the editor (not an empty window) is on it. Exits 77 (skipped) without a display.
#
#   standalone-window.sh <standalone executable> <screenshot.png>
set -euo pipefail

app="$1"
shot="$2"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi

# A scratch home: the app keeps its settings and preset folders there, not in the real one.
home="$(mktemp -d)"
HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

window=""
for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the app exited early:"; cat "$home/app.log"; exit 1
    fi
    # The standalone window is titled after the plug-in.
    window="$(xwininfo -root -tree 2>/dev/null | awk '/"Quorvel"/ { print $1; exit }')"
    [ -n "$window" ] && break
    sleep 0.2
done

if [ -z "$window" ]; then
    echo "no Quorvel window appeared"; cat "$home/app.log"; exit 1
fi

# Let the editor's timer run a few ticks before the picture.
sleep 2
rm -f "$shot"
import -window "$window" "$shot"

size="$(identify -format '%w %h' "$shot")"
colours="$(identify -format '%k' "$shot")"
echo "screenshot $shot: $size, $colours colours"

read -r width height <<<"$size"
# The editor is 600 x 360 at least (the window adds its own bar); a blank window has few colours.
if [ "$width" -lt 600 ] || [ "$height" -lt 360 ] || [ "$colours" -lt 200 ]; then
    echo "the window does not show the editor"; exit 1
fi
