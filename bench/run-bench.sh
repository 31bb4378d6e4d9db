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
echo "== Whole windows in fresh processes"
"$build/bench/window_harness" startup 15
"$build/bench/window_harness" memory 2>/dev/null | grep -v "peak resident"
