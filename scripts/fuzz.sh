#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address + undefined-behaviour sanitisers) in their own
# build folder and runs each for a bounded time (QUORVEL_FUZZ_SECONDS, default 60). Fails on any
# finding; the input that caused it is left in build/fuzz/findings/ — add it to
# tests/fuzz/corpus/json or tests/fuzz/corpus/state as a regression case once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${QUORVEL_FUZZ_SECONDS:-60}"
bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --target quorvel_fuzz_user_preset quorvel_fuzz_preset_list quorvel_fuzz_state

mkdir -p "$build/findings"
status=0
summary=""

for target in user_preset preset_list state; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    seeds="tests/fuzz/corpus/json"
    if [ "$target" = state ]; then
        seeds="tests/fuzz/corpus/state"
    fi

    log="$build/fuzz-$target.log"
    echo "== fuzzing $target for ${seconds}s"
    if ! "$build/tests/fuzz/quorvel_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
            -artifact_prefix="$build/findings/$target-" "$work" "$seeds" >"$log" 2>&1; then
        status=1
        echo "FINDING in $target:"
        tail -60 "$log"
    fi

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    summary+="$target: ${runs:-?} executions, ${rate:-?} per second"$'\n'
done

printf '%s' "$summary"
if [ "$status" -ne 0 ]; then
    echo "fuzzing found faults" >&2
fi
exit "$status"
