#!/usr/bin/env bash
# The batch at the engine's speed: COUNT fits of text (the reference fits, over and over) through
# `keelhaven-cli fit - --brief --jobs JOBS` for every skill at 5, a lean JSON line each; prints
# the fits a second and the peak memory of the process.
#
#   bench/batch.sh [BUILD_DIR] [COUNT] [JOBS]
set -euo pipefail
build="${1:-build/release}"
count="${2:-100000}"
jobs="${3:-2}"
bin="$build/bin"
here="$(cd "$(dirname "$0")/.." && pwd)"
input="$(mktemp)"
trap 'rm -f "$input"' EXIT
# The reference fits one after another, a blank line between, until there are COUNT of them.
mapfile -t fits < <(find "$here/tests/fixtures/reference" -name '*.eft' | sort)
round="$(mktemp)"
for f in "${fits[@]}"; do
    cat "$f"
    echo
done >"$round"
for ((i = 0; i < count / ${#fits[@]}; i++)); do
    cat "$round"
done >"$input"
# The rest of COUNT: the first fits of a round again.
for ((i = 0; i < count % ${#fits[@]}; i++)); do
    cat "${fits[i]}"
    echo
done >>"$input"
rm -f "$round"
start=$(date +%s%N)
lines=$(/usr/bin/time -f '%M' -o "$input.rss" "$bin/keelhaven-cli" fit - --brief --jobs "$jobs" --all-skills 5 \
    --program-folder "$bin" <"$input" | wc -l)
end=$(date +%s%N)
rss_kb=$(cat "$input.rss")
rm -f "$input.rss"
ms=$(((end - start) / 1000000))
echo "fits: $lines of $count, $(du -h "$input" | cut -f1) of text, on $jobs threads"
echo "time: $ms ms, $((lines * 1000 / (ms > 0 ? ms : 1))) fits a second"
echo "peak memory: $((rss_kb / 1024)) MB"
