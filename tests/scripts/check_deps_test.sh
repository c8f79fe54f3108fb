#!/usr/bin/env bash
# The fresh-machine check passes on the package list and fails, naming the package, on a list
# that leaves out one the configure step needs only through a Recommends.
set -uo pipefail
source_dir="$1"
build_dir="$2"
check="$source_dir/scripts/check-deps.sh"
fail() { echo "FAIL: $*"; exit 1; }

"$check" "$build_dir" || fail "the check fails on scripts/packages.txt"

short="$(mktemp)"
trap 'rm -f "$short"' EXIT
grep -vx 'libqt6opengl6-dev' "$source_dir/scripts/packages.txt" >"$short"
if out="$("$check" "$build_dir" "$short" 2>&1)"; then
    fail "the check passes on a list without libqt6opengl6-dev"
fi
grep -q "libqt6opengl6-dev is used by the configure step" <<<"$out" || fail "the message does not name the package: $out"
echo "check_deps_test: passed"
