#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the readers with clang (in build/fuzz) and runs each for
# SECONDS (default 5), seeded with the test fixtures (published fits among them) and the starter library.
# A crash, a sanitizer report or a hang fails the run and leaves the input in build/fuzz/crashes/.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found, harnesses not run"
    exit 0
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKH_FUZZ=ON -DKH_BUILD_TESTS=OFF -DKH_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target kh_fuzzers
seeds=build/fuzz/seeds
rm -rf "$seeds" && mkdir -p "$seeds" build/fuzz/crashes
find tests/fixtures data-src/library -type f -size -200k |
    while read -r f; do cp "$f" "$seeds/$(echo "$f" | tr '/' '_')"; done
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for harness in build/fuzz/bin/fuzz_*; do
    name="$(basename "$harness")"
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    if "$harness" -max_total_time="$seconds" -max_len=65536 -timeout=10 -artifact_prefix="build/fuzz/crashes/$name-" \
        "$corpus" "$seeds" >"build/fuzz/$name.log" 2>&1; then
        echo "fuzz: $name $(grep -o 'Done [0-9]* runs' "build/fuzz/$name.log")"
    else
        echo "fuzz: $name FAILED (see build/fuzz/$name.log)"
        failed=1
    fi
done
exit "$failed"
