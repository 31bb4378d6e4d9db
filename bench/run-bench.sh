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

# Scanning a whole collection: a synthetic file for every release of the
# release table (made once by scan_collection into $build/scan-collection),
# plain against rhash, zipped and in 7z against `7z t`, warm cache.
# QUORVANTIS_BENCH_SCAN=0 leaves it out (making the collection the first
# time takes minutes, the runs a few more).
if [ "${QUORVANTIS_BENCH_SCAN:-1}" != 0 ]; then
    collection=$build/scan-collection
    echo "== Scanning every release of the release table (warm cache, median of 3)"
    "$build/bench/scan_collection" "$collection"
    scan=$build/tools/quorvantis-sheets
    times=$(mktemp)
    # The median of 3 runs (after 1 to warm up) by wall time: "WALL CPU" in
    # seconds, CPU the user and system time of the process and its children
    # (on a shared machine a wall time far above the CPU time is a sign of
    # waiting for a core).
    median_s() {
        local runs=()
        "$@" >/dev/null 2>&1 || true
        for i in 1 2 3; do
            /usr/bin/time -o "$times" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
            runs+=("$(awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$times")")
        done
        printf '%s\n' "${runs[@]}" | sort -g | sed -n 2p
    }
    shown() { echo "$1: ${2% *} s (CPU ${2#* } s)"; }
    ratio() {  # the wall times' ratio, which the target is for, then the CPU times'
        awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN {
            split(a, x, " "); split(b, y, " ")
            printf "%s: %.2fx (target: at most 1.0x); CPU time %.2fx\n", what, x[1] / y[1], x[2] / y[2] }'
    }
    out=$(mktemp) peak_kib=0
    # One run of the scan over a set: how many it identified, and its peak
    # resident size.
    scan_counts() {
        local kib
        /usr/bin/time -o "$times" -f %M "$scan" scan "$1" >"$out" 2>/dev/null || true
        kib=$(tail -1 "$times")
        if [ "$kib" -gt "$peak_kib" ]; then peak_kib=$kib; fi
        awk -F'\t' -v files="$(find "$1" -type f | wc -l)" '
            $4 != "-" { known++ } $6 == "checksum" { sums++ }
            END { printf "identified: %d of %d (%d by checksum, %d rows)\n", known, files, sums, NR }' "$out"
    }
    # `7z t` over every archive of a set, checked to have tested them all.
    seven_counts() {
        7z t -bd -an "-air!$1/*.$2" >"$out" 2>&1 || echo "7z t failed over $1"
        grep -E '^(OK archives|Errors|Archives with Errors):' "$out" | tr '\n' ' '
        echo "(of $(find "$1" -name "*.$2" | wc -l))"
    }

    echo "-- plain files ($collection/plain)"
    scan_counts "$collection/plain"
    scan_s=$(median_s "$scan" scan "$collection/plain")
    rhash_s=$(median_s rhash --crc32 -r "$collection/plain")
    shown "quorvantis-sheets scan" "$scan_s"
    shown "rhash --crc32 -r" "$rhash_s"
    ratio scan/rhash "$scan_s" "$rhash_s"

    for set in zip 7z; do
        echo "-- one .$set a release ($collection/$set)"
        scan_counts "$collection/$set"
        seven_counts "$collection/$set" "$set"
        scan_s=$(median_s "$scan" scan "$collection/$set")
        seven_s=$(median_s 7z t -bd -an "-air!$collection/$set/*.$set")
        shown "quorvantis-sheets scan" "$scan_s"
        shown "7z t" "$seven_s"
        ratio "scan/7z t ($set)" "$scan_s" "$seven_s"
    done
    awk -v k="$peak_kib" 'BEGIN { printf "scan peak resident size: %.1f MiB (target: under 100 MiB)\n", k / 1024 }'
    rm -f "$out" "$times"
fi
