#!/usr/bin/env bash
# Runs the batch of keelhaven-cli fit under ThreadSanitizer on both rule sets (the bundled data with
# the game's rules, and the same folder without its rules table: the classic rules), RUNS times each
# (default 3) with 8 threads over the reference fits, and fails on any report of the sanitizer or on
# a line that differs from the one-thread batch.
#
#   scripts/tsan.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKH_TSAN=ON -DKH_BUILD_TESTS=OFF \
    -DKH_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target keelhaven-cli kh_bundled_data
cli="$build/bin/keelhaven-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/classic"
cp -r "$build/bin/data" "$work/game/"
cp -r "$build/bin/data" "$work/classic/"
rm "$work/classic/data/dogma.bin"
# Every reference fit, in the order of their names (the further ones among the others): the threads
# then meet the same effects first at the same time.
mapfile -t fits < <(find tests/fixtures/reference -name '*.eft' -printf '%f %p\n' | sort | cut -d' ' -f2)
export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
failed=0
for rules in game classic; do
    # Fits the data cannot compute make the status 1; the sanitizer's is 66.
    status=0
    "$cli" fit "${fits[@]}" --all-skills 5 --program-folder "$work/$rules" >"$work/one.txt" 2>"$work/one.err" ||
        status=$?
    if [ "$status" -gt 1 ]; then
        echo "tsan: $rules, one thread: status $status"
        cat "$work/one.err"
        exit 1
    fi
    for ((i = 1; i <= runs; i++)); do
        status=0
        "$cli" fit "${fits[@]}" --all-skills 5 --jobs 8 --program-folder "$work/$rules" >"$work/eight.txt" \
            2>"$work/eight.err" || status=$?
        if [ "$status" -gt 1 ] || grep -q "ThreadSanitizer" "$work/eight.err"; then
            echo "tsan: $rules, run $i: status $status"
            head -60 "$work/eight.err"
            failed=1
            break
        fi
        if ! cmp -s "$work/one.txt" "$work/eight.txt"; then
            echo "tsan: $rules, run $i: the 8-thread batch differs from the one-thread batch"
            diff "$work/one.txt" "$work/eight.txt" | head -20
            failed=1
            break
        fi
    done
    [ "$failed" -eq 0 ] && echo "tsan: $rules rules, $runs batches of ${#fits[@]} fits on 8 threads: clean and identical"
done
exit "$failed"
