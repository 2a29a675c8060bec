#!/usr/bin/env python3
"""tgdelta-calc built for Windows against the host's build, byte for byte.

Both programs get the same seeded measurement file (readings of every kind, LF, CR LF and
CR CR LF line ends, Ctrl-Z bytes, empty lines) under several option sets, then the probes
that tell a text-mode or ANSI-code-page program apart: each line end on its own, a Ctrl-Z
byte in the middle of the input, command-line readings outside ASCII, quoting, usage errors.
Standard output, standard error and exit status must be the same bytes.

Usage: compare_with_host.py HOST_CALC TARGET_CALC [LINES] [SEED]
TARGET_CALC may hold an emulator before the program, the words joined by "|".
"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
from tgdelta_ref import random_reading  # noqa: E402

LINE_ENDS = [b"\n"] * 14 + [b"\r\n"] * 4 + [b"\r\r\n"]
ODD_READINGS = [b"\x1a", b"1\x1a", b"\x1a2", b"\xc2\xb5F", b"\xd0\x96", b"1,5", b" 1", b"\r"]


def measurement_file(count, seed):
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.01:
            body = b""  # an empty line: one field
        elif kind < 0.02:
            body = b"\t".join(random_reading(rng, True).encode() for _ in range(rng.choice([1, 3, 5])))
        else:
            fields = [random_reading(rng, True), random_reading(rng, rng.random() < 0.05)]
            if rng.random() < 0.4:
                fields += [random_reading(rng, True), random_reading(rng, rng.random() < 0.05)]
            fields = [f.encode() for f in fields]
            if rng.random() < 0.01:
                fields[rng.randrange(len(fields))] = rng.choice(ODD_READINGS)
            body = b"\t".join(fields)
        lines.append(body + rng.choice(LINE_ENDS))
    return b"".join(lines)


class Runner:
    def __init__(self, host, target):
        self.host = [host]
        self.target = target.split("|")
        self.failures = 0

    def compare(self, name, args, stdin=b""):
        results = []
        for command in (self.host, self.target):
            done = subprocess.run(command + args, input=stdin, capture_output=True, timeout=600)
            results.append((done.stdout, done.stderr, done.returncode))
        (host_out, host_err, host_rc), (out, err, rc) = results
        if (out, err, rc) == (host_out, host_err, host_rc):
            return host_out
        self.failures += 1
        print("DIFFERS: %s %r" % (name, args))
        print("  status %d, host %d" % (rc, host_rc))
        if err != host_err:
            print("  stderr %r\n  host   %r" % (err[:300], host_err[:300]))
        got, want = out.split(b"\n"), host_out.split(b"\n")
        for number, (a, b) in enumerate(zip(got, want), 1):
            if a != b:
                print("  line %d: %r\n  host    %r" % (number, a, b))
                break
        else:
            print("  %d lines, host %d" % (len(got), len(want)))
        return host_out


def main():
    host, target = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 20240
    run = Runner(host, target)

    data = measurement_file(count, seed)
    compared = 0
    for options in ([], ["--raw"], ["--raw", "--co", "49.71", "--r4", "318.3"]):
        out = run.compare("measurement file", options + ["--batch"], data)
        compared += out.count(b"\n")
        if out.count(b"\n") != count:
            run.failures += 1
            print("host gave %d lines for %d" % (out.count(b"\n"), count))

    # Line ends and the Ctrl-Z byte, each on its own: every line must still be computed.
    probes = {
        "CR LF": b"1.234\t1000\r\n0.012\t1000\r\n",
        "CR CR LF": b"1.234\t1000\r\r\n0.012\t1000\r\n",
        "Ctrl-Z mid-input": b"1.234\t1000\n\x1a\n0.012\t1000\n1\x1a\t2\n-0.5\t100\n",
        "Ctrl-Z before the last line": b"1.234\t1000\n\x1a0.012\t1000",
        "no final line end": b"1.234\t1000\n0.012\t1000",
    }
    for name, text in probes.items():
        out = run.compare(name, ["--batch"], text)
        if out.count(b"\n") != text.count(b"\n") + (not text.endswith(b"\n")):
            run.failures += 1
            print("%s: host gave %d lines" % (name, out.count(b"\n")))

    # Readings on the command line: kept byte for byte, echoed in the not-a-number message.
    command_lines = [
        ["1", "\u0416\u0443\u043a"],  # Cyrillic
        ["2.5\u00b5", "100"],  # Latin-1 micro sign
        ["1", "\u6e2c\u5b9a"],  # CJK
        ["\U0001d7cf", "1"],  # outside the basic plane: a surrogate pair on Windows
        ["1", "a b"],
        ["1", 'say "x"'],
        ["1", "back\\slash\\"],
        ["", ""],
        ["1.234", "1000", "", "1000"],
        ["--raw", "--", "-0.5", "100"],
        # Help, version and usage errors (standard error, status 2).
        ["--help"], ["--version"], ["1"], ["--co", "50", "1", "1"], ["--co", "\u00e9"],
        ["--batch", "1", "1"], ["--r4"],
    ]
    for args in command_lines:
        run.compare("command line", args)

    print("%d output lines compared (%d measurement lines x 3 option sets), %d probes; "
          "%d differ" % (compared, count, len(probes) + len(command_lines), run.failures))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
