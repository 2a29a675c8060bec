#!/usr/bin/env python3
"""A Windows program's resources as Windows reads them, against what they are made from.

Runs resource_check (through its emulator) on the program, then compares: the version numbers
with the project's, the original file name with the program's, and the icon with the artwork in
tgdelta.xpm: the icon holds the 16, 24, 32, 48 and 256 pixel images in 32-bit colour, and in
each, as Windows loads it, a pixel that lies wholly on one colour of the artwork (or wholly on
its clear part) has exactly that colour, opaque (or is fully transparent); a pixel across an
edge is partly opaque at most where the artwork is partly clear under it.

Usage: check_resources.py CHECK_COMMAND PROGRAM.exe VERSION XPM
CHECK_COMMAND may hold an emulator before the program, the words joined by "|". PROGRAM.exe
is a name in the working folder.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "packaging", "windows"))
from xpm_to_ico import read_xpm  # noqa: E402

SIZES = (16, 24, 32, 48, 256)


def under(target, size, source):
    """The source pixels that target pixel `target` of an image of `size` lies on."""
    first = target * source // size
    last = -(-(target + 1) * source // size)  # rounded up
    return range(first, last)


def icon_failures(lines, width, height, rows):
    failures = []
    at = 0
    for size in SIZES:
        while at < len(lines) and lines[at] != "size %d" % size:
            at += 1
        drawn = lines[at + 1:at + 1 + size]
        if len(drawn) != size:
            return failures + ["no %d pixel image" % size]
        for y in range(size):
            pixels = drawn[y].split()
            for x in range(size):
                colours = {rows[sy][sx] for sy in under(y, size, height)
                           for sx in under(x, size, width)}
                got = pixels[x]
                alpha = int(got[6:], 16)
                if len(colours) == 1:
                    (colour,) = colours
                    want = "00000000" if colour is None else "%02X%02X%02XFF" % colour
                    ok = got == want if colour is not None else alpha == 0
                else:
                    ok = alpha == 255 if None not in colours else 0 < alpha < 255
                if not ok:
                    failures.append("%d px icon, pixel (%d, %d): %s over %s" % (
                        size, x, y, got, sorted(colours, key=str)))
                    break
    return failures


def main():
    command, program, version, xpm = sys.argv[1].split("|"), sys.argv[2], sys.argv[3], sys.argv[4]
    done = subprocess.run(command + [program], capture_output=True, timeout=300)
    lines = done.stdout.decode("utf-8").splitlines()
    if done.returncode != 0:
        print("resource_check failed (%d):\n%s%s" % (done.returncode, done.stdout.decode(),
                                                     done.stderr.decode()))
        return 1
    width, height, rows = read_xpm(xpm)
    expected = [
        "fixed %s.0" % version,
        "FileVersion %s" % version,
        "ProductVersion %s" % version,
        "OriginalFilename %s" % program,
        "ProductName tgdelta",
    ]
    failures = [("%r, expected %r" % (got, want)) for got, want in zip(lines, expected)
                if got != want]
    if not lines[5].startswith("FileDescription ") or len(lines[5]) < 20:
        failures.append("description %r" % lines[5])
    group = [line for line in lines if line.startswith("image ")]
    want_group = ["image %dx%d 0 colours 32 bits" % (s % 256, s % 256) for s in SIZES]
    if group != want_group:
        failures.append("icon group %r, expected %r" % (group, want_group))
    failures += icon_failures(lines, width, height, rows)
    for failure in failures:
        print(failure)
    print("%s: version %s, icon %s px from %dx%d: %s" % (
        program, version, "/".join(map(str, SIZES)), width, height,
        "differs" if failures else "as made"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
