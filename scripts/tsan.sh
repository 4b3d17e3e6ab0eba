#!/usr/bin/env bash
# Builds the processor tests with ThreadSanitizer (in build/tsan, only that executable) and runs
# the tests named "...UnderSanitizers": the audio thread renders while another thread selects,
# loads and saves presets and saves and restores the state. Any reported data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/tsan
sanitize="-fsanitize=thread"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_LOG_ASSERTIONS=ON -DQUORVEL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize"
cmake --build "$build" --target quorvel_processor_tests

TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    "$build/processor/quorvel_processor_tests" --gtest_filter='*UnderSanitizers*'
