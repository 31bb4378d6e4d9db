#!/usr/bin/env python3
# A folder of synthetic games for the Your Games pictures, and the file that
# remembers it: iNES images of zero bytes whose last four bytes make their
# CRC-32 a real release's (never a real ROM), a zip of two, an unknown hack
# and a file that claims to be a ROM and is not.
#
#   synthetic_games.py GAMES_DIR CONFIG_HOME
#
# forged() and ines() serve the other pictures' synthetic ROMs too.
import json, os, sys, zipfile, zlib

TABLE = []
for n in range(256):
    c = n
    for _ in range(8):
        c = (0xEDB88320 ^ (c >> 1)) if c & 1 else c >> 1
    TABLE.append(c)


def forged(content, crc):
    """The content with its last four bytes chosen so that its CRC-32 is crc."""
    want = ~crc & 0xFFFFFFFF  # the CRC register after the last byte
    for _ in range(4):  # undo the last four steps
        k = next(i for i in range(256) if TABLE[i] >> 24 == want >> 24)
        want = ((want ^ TABLE[k]) << 8 & 0xFFFFFFFF) | k
    word = want ^ (~zlib.crc32(bytes(content[:-4])) & 0xFFFFFFFF)
    content[-4:] = word.to_bytes(4, "little")
    return bytes(content)


def ines(prg, chr_, mapper, crc=None, poke=None):
    content = bytearray(prg * 0x4000 + chr_ * 0x2000)
    if poke:
        content[poke[0]] = poke[1]
    if crc is not None:
        content = forged(content, crc)
    header = b"NES\x1a" + bytes([prg, chr_, (mapper & 0xF) << 4, mapper & 0xF0]) + bytes(8)
    return header + bytes(content)


def main(games, config):
    os.makedirs(os.path.join(games, "NES"), exist_ok=True)
    plain = {
        "NES/1942 (Japan, USA) (En).nes": ines(2, 1, 0, 0x171251E3),
        "NES/Arkanoid (USA).nes": ines(2, 2, 0, 0x32FB0583),
        "NES/Contra (USA).nes": ines(8, 0, 2, 0xF6035030),
        "NES/Mega Man 2 (USA).nes": ines(16, 0, 1, 0x0FCFC04D),
        "NES/Super Mario Bros. (World).nes": ines(2, 1, 0, 0xD445F698),
        "NES/notes.nes": b"not a ROM, only notes\n",
    }
    for name, data in plain.items():
        with open(os.path.join(games, name), "wb") as f:
            f.write(data)
    with zipfile.ZipFile(os.path.join(games, "Mario pack.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Super Mario Bros. (Europe).nes", ines(2, 1, 0, 0x9A2DB086))
        z.writestr("My Hack.nes", ines(2, 1, 0, poke=(100, 0x42)))
    os.makedirs(os.path.join(config, "quorvantis"), exist_ok=True)
    with open(os.path.join(config, "quorvantis", "your-games.json"), "w") as f:
        json.dump({"folders": [os.path.abspath(games)]}, f)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
