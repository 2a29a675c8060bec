#!/usr/bin/env python3
"""A Windows program's resources as Windows reads them, against what they are made from.

Runs resource_check (through its emulator) on the program, then compares: the version numbers
with the project's, the original file name with the program's, and the icon's 32x32 pixels,
as Windows draws them, with the artwork in tgdelta.xpm (clear where it says None).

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
    if lines[6] != "image %dx%d 16 colours 4 bits" % (width, height):
        failures.append("icon group %r" % lines[6])
    drawn = lines[7:7 + height]
    for y, row in enumerate(rows):
        want = " ".join("------" if p is None else "%02X%02X%02X" % p for p in row)
        if y >= len(drawn) or drawn[y] != want:
            failures.append("icon row %d:\n  %s\n  want %s" % (y, drawn[y] if y < len(drawn)
                                                               else "(none)", want))
    for failure in failures:
        print(failure)
    print("%s: version %s, icon %dx%d: %s" % (program, version, width, height,
                                              "differs" if failures else "as made"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
