#!/usr/bin/env python3
"""Draws the Vardune icon (256, 48, 32 and 16 pixels square, 16 colours) as 4-bit PNG files
and as the Windows programs' .ico.

A stage made of 8x8 tiles: sky, a cloud, a grass ledge and a brick floor, the kind of
picture the program cuts into patterns. Run from any folder; writes next to this script.
"""
import os
import struct
import zlib

# The 16-colour desktop palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, GREY = 0, 1, 2, 3, 4, 6, 7, 8
RED, LIME, YELLOW, BLUE, AQUA, WHITE = 9, 10, 11, 12, 14, 15


def brick(x, y, size):
    """Brick courses: mortar on every fourth row and a staggered joint."""
    course = size // 4
    if y % course == course - 1:
        return GREY
    offset = (size // 2) if (y // course) % 2 else 0
    return GREY if (x + offset) % size == size - 1 else RED if (x + y) % 5 else MAROON


def draw(size):
    unit = size // 8
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c = AQUA if y < size // 2 else TEAL
            # cloud
            cx, cy = size * 3 // 4, size // 5
            if ((x - cx) ** 2) * 4 + ((y - cy) ** 2) * 9 <= (size // 5) ** 2 * 4:
                c = WHITE
            # grass ledge on the left half
            ledge_top = size // 2
            if y >= ledge_top and x < size // 2 + unit * 2:
                c = GREEN if y > ledge_top + unit else LIME
            # brick floor on the last quarter
            if y >= size * 3 // 4:
                c = brick(x, y - size * 3 // 4, size // 4 if size >= 32 else 8)
            # tile grid: the 8x8 cells the program cuts
            if size >= 32 and y < size * 3 // 4 and (x % 8 == 0 or y % 8 == 0) and c in (AQUA, TEAL):
                c = SILVER if y < size // 2 else GREY
            row.append(c)
        rows.append(row)
    # outline of the whole picture
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = NAVY
    return rows


def png(rows):
    size = len(rows)
    raw = b""
    for row in rows:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        raw += b"\x00" + packed

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    """A 4-bit icon image: header (height doubled), palette, bottom-up pixels, all-opaque mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    stride = (size // 2 + 3) // 4 * 4
    pixels = b"".join(bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2)).ljust(stride, b"\0")
                      for row in reversed(rows))
    mask = bytes(((size + 31) // 32 * 4) * size)
    return header + palette + pixels + mask


def ico(sizes):
    """Icon 128 of the Windows programs: 4-bit images up to 48 pixels, the 256 as PNG."""
    images = [png(draw(size)) if size == 256 else dib(draw(size)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (256, 48, 32, 16):
        with open(os.path.join(here, f"vardune{size}.png"), "wb") as f:
            f.write(png(draw(size)))
    with open(os.path.join(here, "windows", "vardune.ico"), "wb") as f:
        f.write(ico((16, 32, 48, 256)))


if __name__ == "__main__":
    main()
