#!/bin/sh
# Fuzzes the RTF reader and the ROM reader with libFuzzer (ASan + UBSan) for a
# number of seconds in all: two thirds for the RTF reader, a third for the ROM
# reader. Usage: fuzz/run-fuzz.sh SECONDS [BUILD_DIR [LIBFUZZER_OPTION...]]
# Builds rtf_fuzz and rom_fuzz with clang++ in BUILD_DIR (default: build-fuzz),
# seeds the RTF corpus from every .rtf of the document trees and the test
# fixtures and the ROM corpus with small synthetic images, and exits non-zero
# when a fuzzer finds a crash (the input is left in BUILD_DIR/rtf-artifacts or
# BUILD_DIR/rom-artifacts).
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
cmake --build "$build" --target rtf_fuzz rom_fuzz -j2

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

rom_seconds=$((seconds / 3))
[ "$rom_seconds" -ge 1 ] || rom_seconds=1
rtf_seconds=$((seconds - rom_seconds))
[ "$rtf_seconds" -ge 1 ] || rtf_seconds=1

# ROM seeds: the first byte picks the file name's extension (0 .nes, 1 .sfc,
# 3 .bin); an iNES image, a NES 2.0 image with exponent sizes, and LoROM and
# HiROM images with a valid internal header.
rom_corpus=$build/rom-corpus
rom_artifacts=$build/rom-artifacts
mkdir -p "$rom_corpus" "$rom_artifacts"
zeros() { head -c "$1" /dev/zero; }
# A SNES internal header: title, map mode, ROM size, checksum pair, reset vector.
snes_header() {
  printf 'QUORVANTIS FUZZ      %b\000\012\000\000\000\000\064\022\313\355' "$1"
  zeros 28
  printf '\000\200\000\000'
}
{ printf '\000NES\032\002\001\000\000'; zeros 8; zeros 40960; } >"$rom_corpus/seed-ines"
{ printf '\000NES\032\074\065\020\010\000\377'; zeros 6; zeros 32768; zeros 24576; } >"$rom_corpus/seed-nes20"
{ printf '\001'; zeros 32704; snes_header '\040'; } >"$rom_corpus/seed-lorom"
{ printf '\003'; zeros 65472; snes_header '\041'; } >"$rom_corpus/seed-hirom"

"$build/fuzz/rom_fuzz" "$rom_corpus" \
  -max_len=70000 \
  -max_total_time="$rom_seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -artifact_prefix="$rom_artifacts/" \
  -print_final_stats=1 "$@"

exec "$build/fuzz/rtf_fuzz" "$corpus" \
  -dict="$root/fuzz/rtf.dict" \
  -max_total_time="$rtf_seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "$@"
