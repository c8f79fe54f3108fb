#!/usr/bin/env bash
# Times the start of the window program on the bundled data (until the loaded main window is
# shown and it quits) beside keelhaven-cli data (the same load steps without a window): whole
# processes, median of RUNS runs after one warm-up.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build/release}"
runs="${2:-11}"
bin="$build/bin"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

median_ms() {
    local -a times=()
    "$@" >/dev/null 2>&1 || true # warm-up
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

window=$(median_ms "$bin/keelhaven" --quit-when-shown)
cli=$(median_ms "$bin/keelhaven-cli" data --program-folder "$bin")
echo "start to the main window shown: ${window} ms median of $runs"
echo "keelhaven-cli data:              ${cli} ms median of $runs"
