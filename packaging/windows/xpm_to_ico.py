#!/usr/bin/env python3
"""The program icon for Windows, from the same artwork as the desktop icon (tgdelta.xpm).

Writes the .ico with the sizes Explorer and the task bar ask for at 100 % to 200 % display
scaling: 16, 24, 32, 48 and 256 pixels, each in 32-bit colour with an alpha channel. Each image
is the artwork resampled by area: a pixel of the image takes the colours of the artwork under
it, weighted by how much of it they cover (the 32-pixel image is the artwork itself, the
256-pixel one each of its pixels as an 8x8 block). The images up to 48 pixels are bitmaps
(bottom-up rows, BGRA, with the 1-bit mask clear where the image is fully transparent); the
256-pixel one is a PNG, as Windows Vista and later read it.

Usage: xpm_to_ico.py tgdelta.xpm tgdelta.ico
"""
import re
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256  # images this large are stored as PNG


def read_xpm(path):
    """(width, height, rows of pixels): each pixel an (r, g, b) tuple, or None where clear."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    colors = {}
    for entry in strings[1:1 + ncolors]:
        key, words = entry[:cpp], entry[cpp:].split()
        value = words[words.index("c") + 1]
        if value.lower() == "none":
            colors[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colors[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        else:
            raise ValueError("colour %r: only #RRGGBB and None are read" % value)
    rows = []
    for line in strings[1 + ncolors:1 + ncolors + height]:
        if len(line) != width * cpp:
            raise ValueError("a row of %d characters, expected %d" % (len(line), width * cpp))
        rows.append([colors[line[i:i + cpp]] for i in range(0, len(line), cpp)])
    if len(rows) != height:
        raise ValueError("%d rows, expected %d" % (len(rows), height))
    return width, height, rows


def covered(target, size, source):
    """The source pixels under target pixel `target` of `size`, with the share of each."""
    start, end = target * source / size, (target + 1) * source / size
    first = int(start)
    shares = []
    for s in range(first, min(source, int(-(-end // 1)))):
        share = min(end, s + 1) - max(start, s)
        if share > 0:
            shares.append((s, share))
    return shares


def resampled(width, height, rows, size):
    """Rows of (r, g, b, a) of the artwork resampled by area to size x size."""
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            alpha = red = green = blue = 0.0
            area = 0.0
            for sy, wy in covered(y, size, height):
                for sx, wx in covered(x, size, width):
                    weight = wx * wy
                    area += weight
                    pixel = rows[sy][sx]
                    if pixel is not None:  # colours weighted by their coverage (premultiplied)
                        alpha += weight
                        red += weight * pixel[0]
                        green += weight * pixel[1]
                        blue += weight * pixel[2]
            if alpha == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((round(red / alpha), round(green / alpha), round(blue / alpha),
                             round(255 * alpha / area)))
        out.append(line)
    return out


def bitmap_image(pixels):
    size = len(pixels)
    colour, mask = bytearray(), bytearray()
    mask_stride = (size + 31) // 32 * 4
    for row in reversed(pixels):  # bottom-up
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def png_image(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(width, height, rows, sizes=SIZES):
    images = []
    for size in sizes:
        pixels = resampled(width, height, rows, size)
        images.append((size, png_image(pixels) if size >= PNG_FROM else bitmap_image(pixels)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                               offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, image in images)


def main():
    width, height, rows = read_xpm(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(ico_bytes(width, height, rows))


if __name__ == "__main__":
    main()
