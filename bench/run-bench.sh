#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the figures:
#   bench/run-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANTIS_BUILD_TESTS=OFF \
      -DQUORVANTIS_BUILD_BENCH=ON >/dev/null
cmake --build "$build" >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
brief() { "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Benchmark|^-'; }

echo "== RTF reader (median of 5 repetitions)"
brief "$build/bench/rtf_bench"
for b in "$build"/bench/*_bench; do
    case "$b" in */rtf_bench) continue ;; esac
    echo "== $(basename "$b") (median of 5 repetitions)"
    brief "$b"
done
# `find` as a whole process against grep over the same 780 sheets: the
# search index is compiled in, so a search pays no reading or indexing.
median_ms() {  # the median wall time of 15 runs (after 3 to warm up), in ms
    local runs=() start
    for i in 1 2 3; do "$@" >/dev/null 2>&1 || true; done
    for i in $(seq 15); do
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1 || true
        runs+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", (b - a) * 1000 }')")
    done
    printf '%s\n' "${runs[@]}" | sort -g | sed -n 8p
}
echo "== find as a process against grep over the sheets (median of 15)"
find_ms=$(median_ms "$build/tools/quorvantis-sheets" find infinite lives)
grep_ms=$(median_ms grep -rli --include=*.rtf "infinite lives" NES SNES)
echo "quorvantis-sheets find infinite lives: $find_ms ms"
echo "grep -rli --include=*.rtf \"infinite lives\" NES SNES: $grep_ms ms"
awk -v f="$find_ms" -v g="$grep_ms" 'BEGIN { printf "find against grep: %.2fx (target: at most 1.0x)\n", f / g }'

# Start-up is timed on X11, on a private Xvfb display when there is one; the
# offscreen platform draws nothing to a server and would flatter the figures.
if command -v Xvfb >/dev/null 2>&1; then
    . tests/e2e/x-session.sh
    x_session_start
    echo "== Whole windows in fresh processes (X11, Xvfb, median of 21)"
else
    echo "== Whole windows in fresh processes ($QT_QPA_PLATFORM: no Xvfb, median of 21)"
fi
"$build/bench/window_harness" startup 21
"$build/bench/window_harness" memory 2>/dev/null | grep -v "peak resident"
echo "== Your Games: the first row of a scan of 2,000 ROMs (median of 21)"
"$build/bench/window_harness" your-games-first-row 21 2>/dev/null
