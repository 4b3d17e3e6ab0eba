#!/usr/bin/env bash
# Installs what is missing, builds Quorvel with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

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

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

# The concurrency tests again, built with ThreadSanitizer.
bash scripts/tsan.sh
