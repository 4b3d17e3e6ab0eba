#!/usr/bin/env bash
# The AddressSanitizer + UndefinedBehaviorSanitizer build (scripts/fuzz-build.sh, build/fuzz):
#   1. the tests named "...UnderSanitizers" (the editor opened and closed while the audio thread
#      runs; the processor's preset and state changes against the audio thread);
#   2. each libFuzzer target for a bounded time (QUORVEL_FUZZ_SECONDS, default 60), starting from
#      its checked-in corpus (tests/fuzz/corpus/<target>) and replaying every regression input
#      (tests/fuzz/regressions/json or state) first.
# Fails on any finding: a crash, a sanitizer report, a leak or an input that runs longer than 10 s.
# The input is left in build/fuzz/findings/; once the fault is mended, add it to
# tests/fuzz/regressions/. Longer runs that grow the corpus: scripts/fuzz-campaign.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${QUORVEL_FUZZ_SECONDS:-60}"
bash scripts/fuzz-build.sh

build=build/fuzz
# New heap blocks are filled whole with the digit '1' (ASan fills only their first 4 KiB, with a
# non-digit, by default): a reader that runs on past the end of a text then keeps reading digits
# into the next block, so such a read is reported on every run, not only when leftovers happen
# to look like a number.
export ASAN_OPTIONS="detect_leaks=1:malloc_fill_byte=49:max_malloc_fill_size=1073741824:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$build/processor/quorvel_processor_tests" --gtest_filter='*UnderSanitizers*'
"$build/editor/quorvel_editor_tests" --gtest_filter='*UnderSanitizers*'

mkdir -p "$build/findings"
status=0
summary=""

for target in user_preset preset_list state; do
    regressions=tests/fuzz/regressions/json
    if [ "$target" = state ]; then
        regressions=tests/fuzz/regressions/state
    fi

    # New inputs go to the first folder, a scratch copy: the checked-in corpus stays as it is.
    work="$build/corpus/$target"
    mkdir -p "$work"

    log="$build/fuzz-$target.log"
    echo "== fuzzing $target for ${seconds}s"
    if ! "$build/tests/fuzz/quorvel_fuzz_$target" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
            "$work" "tests/fuzz/corpus/$target" "$regressions" >"$log" 2>&1; then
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
