#!/usr/bin/env python3
"""The README.txt of the Windows .zip as pack_readme.sh writes it, with and without the window
program: every line ends in CR LF, no mark of the template is left ("@window", "@VERSION@"...),
the version and architecture are filled in, the window's lines are there only with the window,
and no line ends in a blank.

Usage: check_packed_readme.py PACK_README.sh VERSION
"""
import os
import subprocess
import sys
import tempfile


def packed(script, version, window):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "README.txt")
        subprocess.run(["sh", script, version, "x86_64", str(window), out], check=True, timeout=60)
        with open(out, "rb") as f:
            return f.read()


def main():
    script, version = sys.argv[1], sys.argv[2]
    failures = []
    for window in (1, 0):
        data = packed(script, version, window)
        text = data.decode("utf-8")
        lines = text.split("\r\n")
        if lines[-1] != "" or any("\r" in line or "\n" in line for line in lines):
            failures.append("window=%d: not every line ends in CR LF" % window)
        for number, line in enumerate(lines[:-1], 1):
            if "@" in line:
                failures.append("window=%d, line %d keeps a mark: %r" % (window, number, line))
            if line != line.rstrip():
                failures.append("window=%d, line %d ends in a blank: %r" % (window, number, line))
        if "tgdelta %s for Windows (x86_64)" % version not in lines[0]:
            failures.append("window=%d: first line %r" % (window, lines[0]))
        if ("Double-click tgdelta.exe" in text) != (window == 1):
            failures.append("window=%d: the window's lines %s" % (
                window, "missing" if window else "present"))
        if "\r\n\r\n\r\n" in text:
            failures.append("window=%d: two empty lines in a row" % window)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
