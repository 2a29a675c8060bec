#!/usr/bin/env python3
"""tgdelta-calc built for Windows against the reference build, byte for byte, where a program
in the C runtime's text mode or with arguments in the ANSI code page would differ: each line
end (LF, CR LF, CR CR LF) and a Ctrl-Z byte in the input, readings outside ASCII and quoting on
the command line, help, version and usage errors. Standard output, standard error and exit
status must be the same bytes. (The seeded measurement file is tests/cross/compare_batch.sh.)

Usage: streams_and_arguments.py REFERENCE_CALC TARGET_CALC
TARGET_CALC may hold an emulator before the program, the words joined by "|".
"""
import subprocess
import sys


class Runner:
    def __init__(self, reference, target):
        self.reference = [reference]
        self.target = target.split("|")
        self.failures = 0

    def compare(self, name, args, stdin=b""):
        results = []
        for command in (self.reference, self.target):
            done = subprocess.run(command + args, input=stdin, capture_output=True, timeout=600)
            results.append((done.stdout, done.stderr, done.returncode))
        (want_out, want_err, want_rc), (out, err, rc) = results
        if (out, err, rc) == (want_out, want_err, want_rc):
            return want_out
        self.failures += 1
        print("DIFFERS: %s %r" % (name, args))
        print("  status %d, reference %d" % (rc, want_rc))
        if err != want_err:
            print("  stderr    %r\n  reference %r" % (err[:300], want_err[:300]))
        got, want = out.split(b"\n"), want_out.split(b"\n")
        for number, (a, b) in enumerate(zip(got, want), 1):
            if a != b:
                print("  line %d: %r\n  reference %r" % (number, a, b))
                break
        else:
            print("  %d lines, reference %d" % (len(got), len(want)))
        return want_out


def main():
    run = Runner(sys.argv[1], sys.argv[2])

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
            print("%s: the reference gave %d lines" % (name, out.count(b"\n")))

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

    print("%d probes, %d differ" % (len(probes) + len(command_lines), run.failures))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
