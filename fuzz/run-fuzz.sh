#!/bin/sh
# Fuzzes the RTF reader with libFuzzer (ASan + UBSan) for a number of seconds.
# Usage: fuzz/run-fuzz.sh SECONDS [BUILD_DIR [LIBFUZZER_OPTION...]]
# Builds rtf_fuzz with clang++ in BUILD_DIR (default: build-fuzz), seeds the
# corpus from every .rtf of the document trees and the test fixtures, and exits
# non-zero when the fuzzer finds a crash (the input is left in BUILD_DIR/rtf-artifacts).
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}
[ $# -ge 2 ] && shift 2 || shift $#

cmake -S "$root" -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANTIS_BUILD_FUZZ=ON -DQUORVANTIS_BUILD_UI=OFF -DQUORVANTIS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target rtf_fuzz -j2

corpus=$build/rtf-corpus
artifacts=$build/rtf-artifacts
mkdir -p "$corpus" "$artifacts"
for tree in NES SNES "RTF Lists" tests/fixtures; do
  [ -d "$root/$tree" ] || continue
  find "$root/$tree" -type f -name '*.rtf' -print | while IFS= read -r file; do
    name=$(cksum < "$file" | tr ' ' '-')
    cp "$file" "$corpus/seed-$name"
  done
done

exec "$build/fuzz/rtf_fuzz" "$corpus" \
  -dict="$root/fuzz/rtf.dict" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "$@"
