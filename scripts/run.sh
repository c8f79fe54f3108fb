#!/usr/bin/env bash
# Builds the Release program (not the tests and benchmarks) and starts it on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target kh_program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run: no display; starting under xvfb-run"
    exec xvfb-run -a build/release/bin/keelhaven "$@"
fi
exec build/release/bin/keelhaven "$@"
