#!/usr/bin/env bash
# The clang AddressSanitizer + UndefinedBehaviorSanitizer build (build/fuzz, everything compiled
# with both sanitisers and libFuzzer's coverage):
#   1. the tests named "...UnderSanitizers" (the editor opened and closed while the audio thread
#      runs; the processor's preset and state changes against the audio thread);
#   2. each libFuzzer target for a bounded time (QUORVEL_FUZZ_SECONDS, default 60).
# Fails on any finding; the input that caused it is left in build/fuzz/findings/. Once the fault
# is mended, add that input to tests/fuzz/corpus/json or tests/fuzz/corpus/state as a regression
# case.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${QUORVEL_FUZZ_SECONDS:-60}"
bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build/fuzz
fuzzers=(user_preset preset_list state)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
    -DQUORVEL_LOG_ASSERTIONS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --target quorvel_editor_tests quorvel_processor_tests \
    "${fuzzers[@]/#/quorvel_fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$build/processor/quorvel_processor_tests" --gtest_filter='*UnderSanitizers*'
"$build/editor/quorvel_editor_tests" --gtest_filter='*UnderSanitizers*'

mkdir -p "$build/findings"
status=0
summary=""

for target in "${fuzzers[@]}"; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    seeds="tests/fuzz/corpus/json"
    if [ "$target" = state ]; then
        seeds="tests/fuzz/corpus/state"
    fi

    log="$build/fuzz-$target.log"
    echo "== fuzzing $target for ${seconds}s"
    if ! ASAN_OPTIONS="detect_leaks=0:$ASAN_OPTIONS" "$build/tests/fuzz/quorvel_fuzz_$target" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
            "$work" "$seeds" >"$log" 2>&1; then
        status=1
        echo "FINDING in $target:"
        tail -60 "$log"
    fi

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    summary+="fuzz $target: ${runs:-?} executions, ${rate:-?} per second"$'\n'
done

printf '%s' "$summary"
if [ "$status" -ne 0 ]; then
    echo "fuzzing found faults" >&2
fi
exit "$status"
