#!/usr/bin/env python3
"""The program icon for Windows, from the same artwork as the desktop icon (tgdelta.xpm).

Writes one 32x32 image of 16 colours (4 bits a pixel) in the .ico format: the colour bitmap
(bottom-up rows, a palette of the XPM's colours) and the 1-bit mask where the XPM says None.

Usage: xpm_to_ico.py tgdelta.xpm tgdelta.ico
"""
import re
import struct
import sys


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


def ico_bytes(width, height, rows):
    # Palette: black first (the colour of the clear pixels, which the mask hides), then the
    # artwork's colours in order of appearance.
    palette = [(0, 0, 0)]
    for row in rows:
        for pixel in row:
            if pixel is not None and pixel not in palette:
                palette.append(pixel)
    if len(palette) > 16:
        raise ValueError("%d colours: at most 16 fit" % len(palette))
    palette += [(0, 0, 0)] * (16 - len(palette))

    colour_stride = (width * 4 + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    colour, mask = bytearray(), bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            index = 0 if pixel is None else palette.index(pixel)
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if pixel is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        colour += line
        mask += bits

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(colour) + len(mask), 0, 0, 16, 0)
    quads = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    image = header + quads + bytes(colour) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image),
                        len(directory) + 16)
    return directory + entry + image


def main():
    width, height, rows = read_xpm(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(ico_bytes(width, height, rows))


if __name__ == "__main__":
    main()
