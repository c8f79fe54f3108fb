#!/usr/bin/env bash
# Builds the AddressSanitizer + UndefinedBehaviorSanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKH_SANITIZE=ON -DKH_WERROR=ON >/dev/null
scripts/check-deps.sh build/test
cmake --build build/test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The readers of outside input under libFuzzer for a few seconds each (when clang is present).
scripts/fuzz.sh 5
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
# The batch's threads under ThreadSanitizer, on both rule sets.
scripts/tsan.sh 3
