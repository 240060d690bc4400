#!/usr/bin/env python3
"""Writes a small seed corpus of valid BMP files for fuzz_bmp_loader into the given folder."""

import struct
import sys
from pathlib import Path


def bmp(width, height, bits, rows, palette=(), compression=0, header=40, masks=()):
    """`rows` is the pixel data exactly as stored; `height` negative for top-down."""
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression,
                           len(rows), 2835, 2835, len(palette), 0)
        if header == 40:
            info += b"".join(struct.pack("<I", m) for m in masks)
        else:
            count = 3 if header == 52 else 4
            info += b"".join(struct.pack("<I", m) for m in (list(masks) + [0] * 4)[:count])
            info += bytes(header - len(info))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + table + rows


def packed(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    out = bytearray()
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            v = value(x, y)
            if bits < 8:
                bit = x * bits
                row[bit // 8] |= v << (8 - bits - bit % 8)
            else:
                row[x * bits // 8:(x + 1) * bits // 8] = v.to_bytes(bits // 8, "little")
        out += row
    return bytes(out)


def palette(n):
    return [((i * 37 + 11) & 255, (i * 91 + 5) & 255, (i * 53 + 200) & 255) for i in range(n)]


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seeds = {
        "1bit": bmp(13, 3, 1, packed(13, 3, 1, lambda x, y: (x + y) & 1), palette(2)),
        "4bit": bmp(7, 3, 4, packed(7, 3, 4, lambda x, y: (x * 3 + y) % 16), palette(16)),
        "8bit": bmp(5, 4, 8, packed(5, 4, 8, lambda x, y: (x + 7 * y) % 20), palette(20)),
        "16bit555": bmp(3, 2, 16, packed(3, 2, 16, lambda x, y: x * 1000 + y * 77)),
        "16bit565": bmp(3, 2, 16, packed(3, 2, 16, lambda x, y: x * 3001 + y * 7), (), 3, 40,
                        (0xF800, 0x07E0, 0x001F)),
        "24bit": bmp(5, 3, 24, packed(5, 3, 24, lambda x, y: x * 0x10203 + y * 0x300507)),
        "24bit_topdown": bmp(5, -3, 24, packed(5, 3, 24, lambda x, y: x * 0x70201 + y)),
        "24bit_core": bmp(5, 3, 24, packed(5, 3, 24, lambda x, y: x * 0x10101 + y), (), 0, 12),
        "32bit": bmp(5, 3, 32, packed(5, 3, 32, lambda x, y: x * 0x1020304 + y)),
        "32bit_v5_alpha": bmp(3, 2, 32, packed(3, 2, 32, lambda x, y: x * 0x40302010 + y), (),
                              3, 124, (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "8bit_topdown_52": bmp(5, -2, 8, packed(5, 2, 8, lambda x, y: x + y), palette(8), 0, 52),
        "16bit_56": bmp(3, 2, 16, packed(3, 2, 16, lambda x, y: x * 999 + y), (), 3, 56,
                        (0x7C00, 0x03E0, 0x001F, 0x8000)),
        "rle8": bmp(5, 3, 8, bytes.fromhex("030102020000000504030201000000000103000202000201"
                                           "0001"), palette(5), 1),
        "rle4": bmp(5, 2, 4, bytes.fromhex("0512000000033450026600" "01"), palette(16), 2),
    }
    for name, data in seeds.items():
        (out / f"{name}.bmp").write_bytes(data)


if __name__ == "__main__":
    main()
