#!/usr/bin/env bash
# Installs what is missing, builds Quorvel with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb for windows without a display, ImageMagick and x11-utils for the standalone app's
# screenshot, Ardour for the host test that loads the plug-in in Ardour, headless.
bash scripts/install-deps.sh xvfb imagemagick x11-utils ardour

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_LOG_ASSERTIONS=ON
cmake --build "$build"

# Tests that open real windows, menus or dialogs need an X server; CI has no display.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
    display=":$((90 + RANDOM % 400))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    export DISPLAY="$display"
    sleep 1
fi

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" | tee "$build/ctest.log"
passed=$(sed -n 's/^.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2/p' "$build/ctest.log")

# The concurrency tests again, built with ThreadSanitizer.
bash scripts/tsan.sh

# The same tests and the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/fuzz.sh

echo "ctest, ThreadSanitizer, AddressSanitizer and fuzzing done"
echo "tests: ${passed:-0} passed, 0 failed"
