#!/usr/bin/env bash
# Builds the processor tests with ThreadSanitizer (in build/tsan, only that executable) and runs
# the tests named "...UnderSanitizers": the audio thread renders while another thread selects,
# loads and saves presets and saves and restores the state. Any reported data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/sanitizer-build.sh tsan "-fsanitize=thread" quorvel_processor_tests

TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    build/tsan/processor/quorvel_processor_tests --gtest_filter='*UnderSanitizers*'
