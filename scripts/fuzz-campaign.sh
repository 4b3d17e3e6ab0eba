#!/usr/bin/env bash
# A long fuzzing run that grows the checked-in corpus: every target at once, each in libFuzzer's
# fork mode for the given time, going on past crashes and timeouts so that one run collects
# several findings. Then each target's corpus is merged (-merge=1 keeps only inputs that add
# coverage) back into tests/fuzz/corpus/<target>.
#
#   fuzz-campaign.sh [seconds per target, default 1200] [jobs per target, default 2]
#
# Findings land in build/fuzz/campaign/findings/; mend them and add each to
# tests/fuzz/regressions/ before committing the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-1200}"
jobs="${2:-2}"
bash scripts/fuzz-build.sh

build=build/fuzz
campaign="$build/campaign"
mkdir -p "$campaign/findings"
# New heap blocks are filled whole with the digit '1' (ASan fills only their first 4 KiB, with a
# non-digit, by default): a reader that runs on past the end of a text then keeps reading digits
# into the next block, so such a read is reported on every run, not only when leftovers happen
# to look like a number.
export ASAN_OPTIONS="detect_leaks=1:malloc_fill_byte=49:max_malloc_fill_size=1073741824:${ASAN_OPTIONS:-}"

targets=(user_preset preset_list state)
for target in "${targets[@]}"; do
    regressions=tests/fuzz/regressions/json
    if [ "$target" = state ]; then
        regressions=tests/fuzz/regressions/state
    fi
    mkdir -p "$campaign/$target"
    "$build/tests/fuzz/quorvel_fuzz_$target" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
        -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$campaign/findings/$target-" \
        "$campaign/$target" "tests/fuzz/corpus/$target" "$regressions" \
        >"$campaign/$target.log" 2>&1 &
done
wait

for target in "${targets[@]}"; do
    merged="$campaign/$target-merged"
    rm -rf "$merged"
    mkdir -p "$merged"
    "$build/tests/fuzz/quorvel_fuzz_$target" -merge=1 -timeout=10 -rss_limit_mb=2048 \
        "$merged" "tests/fuzz/corpus/$target" "$campaign/$target" >"$campaign/$target-merge.log" 2>&1
    rm -rf "tests/fuzz/corpus/$target"
    mv "$merged" "tests/fuzz/corpus/$target"
    # Fork mode's last progress line: executions, coverage, findings and time.
    echo "$target: $(ls "tests/fuzz/corpus/$target" | wc -l) inputs in the corpus;" \
         "$(grep -E '^#[0-9]+:' "$campaign/$target.log" | tail -1)"
done
ls -l "$campaign/findings"
