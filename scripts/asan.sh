#!/usr/bin/env bash
# Builds the editor tests with AddressSanitizer (in build/asan, only that executable) and runs the
# tests named "...UnderSanitizers": editors are opened, ticked and closed again and again while
# another thread runs the audio callback. Any memory error or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/sanitizer-build.sh asan "-fsanitize=address -fno-omit-frame-pointer" quorvel_editor_tests

ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}" \
    build/asan/editor/quorvel_editor_tests --gtest_filter='*UnderSanitizers*'
