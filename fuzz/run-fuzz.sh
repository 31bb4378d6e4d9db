#!/bin/sh
# Fuzzes the RTF reader, the ROM reader and the archive reader with libFuzzer
# (ASan + UBSan) for a number of seconds in all: half for the RTF reader, a
# quarter each for the ROM reader and the archive reader.
# Usage: fuzz/run-fuzz.sh SECONDS [BUILD_DIR [LIBFUZZER_OPTION...]]
# Builds rtf_fuzz, rom_fuzz and archive_fuzz with clang++ in BUILD_DIR
# (default: build-fuzz), seeds the RTF corpus from every .rtf of the document
# trees and the test fixtures, the ROM corpus with small synthetic images and
# the archive corpus with small archives of them (made here with Python's zip,
# gzip, xz and tar writers), and exits non-zero when a fuzzer finds a crash
# (the input is left in BUILD_DIR/rtf-artifacts, BUILD_DIR/rom-artifacts or
# BUILD_DIR/archive-artifacts).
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
cmake --build "$build" --target rtf_fuzz rom_fuzz archive_fuzz -j2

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

rom_seconds=$((seconds / 4))
[ "$rom_seconds" -ge 1 ] || rom_seconds=1
archive_seconds=$rom_seconds
rtf_seconds=$((seconds - rom_seconds - archive_seconds))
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

# Archive seeds: the first byte picks the archive's name (0 .zip, 2 .nes.gz,
# 3 .sfc.xz, 4 .tar.bz2); the ROM seeds above inside them, a readme beside.
archive_corpus=$build/archive-corpus
archive_artifacts=$build/archive-artifacts
mkdir -p "$archive_corpus" "$archive_artifacts"
python3 - "$rom_corpus" "$archive_corpus" <<'PYTHON'
import gzip, io, lzma, os, sys, tarfile, zipfile
roms, out = sys.argv[1], sys.argv[2]
images = {n: open(os.path.join(roms, n), 'rb').read()[1:] for n in ('seed-ines', 'seed-lorom')}
def save(name, first, data):
    open(os.path.join(out, name), 'wb').write(bytes([first]) + data)
z = io.BytesIO()
with zipfile.ZipFile(z, 'w', zipfile.ZIP_DEFLATED) as f:
    f.writestr('readme.txt', b'read me\n')
    f.writestr('Game (USA).nes', images['seed-ines'])
    f.writestr('sub/Game (Japan).sfc', images['seed-lorom'])
save('seed-zip', 0, z.getvalue())
save('seed-gz', 2, gzip.compress(images['seed-ines'], mtime=0))
save('seed-xz', 3, lzma.compress(images['seed-lorom']))
t = io.BytesIO()
with tarfile.open(fileobj=t, mode='w:bz2') as f:
    for name, data in (('Game.nes', images['seed-ines']), ('notes.txt', b'notes')):
        info = tarfile.TarInfo(name)
        info.size = len(data)
        f.addfile(info, io.BytesIO(data))
save('seed-tar', 4, t.getvalue())
PYTHON

"$build/fuzz/archive_fuzz" "$archive_corpus" \
  -max_len=70000 \
  -max_total_time="$archive_seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -artifact_prefix="$archive_artifacts/" \
  -print_final_stats=1 "$@"

exec "$build/fuzz/rtf_fuzz" "$corpus" \
  -dict="$root/fuzz/rtf.dict" \
  -max_total_time="$rtf_seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "$@"
