#!/usr/bin/env bash
# Installs what is missing, builds Quorvel with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb for the X servers of the tests that open windows, ImageMagick and x11-utils for the
# standalone app's screenshots, xdotool for its mouse and keyboard, Ardour for the host test that
# loads the plug-in in Ardour, headless.
bash scripts/install-deps.sh xvfb imagemagick x11-utils xdotool ardour

# No stage uses the desktop of whoever runs this: tests that open windows start an X server of
# their own (tests/support/private-display.sh), and the rest, the sanitizer runs among them, run
# with a DISPLAY that names no X server (unset, JUCE would connect to ":0").
export DISPLAY=none

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_LOG_ASSERTIONS=ON
cmake --build "$build"

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" | tee "$build/ctest.log"
passed=$(sed -n 's/^.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2/p' "$build/ctest.log")

# The concurrency tests again, built with ThreadSanitizer.
bash scripts/tsan.sh

# The same tests and the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/fuzz.sh

echo "ctest, ThreadSanitizer, AddressSanitizer and fuzzing done"
echo "tests: ${passed:-0} passed, 0 failed"
