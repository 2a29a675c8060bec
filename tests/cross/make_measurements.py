#!/usr/bin/env python3
"""Writes a measurement file for `tgdelta-calc --batch`, the same for the same seed and count:
every edge reading of the exact model as C4 and as R3, then random measurements (single- and
two-phase, ordinary readings, huge and tiny exponents, texts near the limits of Real6 and of the
extended range, texts that are not numbers), with some lines of the wrong field count, CR LF
endings and bytes outside ASCII. The options are not in the file: run it under each Co and R4
choice.

Usage: make_measurements.py SEED COUNT OUTPUT
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
import tgdelta_ref  # noqa: E402


def odd_line(rng):
    """A line that is not one measurement of 2 or 4 readings, or not in plain ASCII."""
    kind = rng.randrange(6)
    if kind == 0:
        return b""
    if kind == 1:
        count = rng.choice([1, 3, 5, 6])
        return b"\t".join(tgdelta_ref.random_reading(rng, True).encode() for _ in range(count))
    if kind == 2:
        return "\t".join(tgdelta_ref.random_measurement(rng)).encode() + b"\r"
    if kind == 3:
        return b"\xff\xfe1.5\t1000"
    if kind == 4:
        return "0.012\t1000\u00a0".encode("utf-8")
    return "\t".join(tgdelta_ref.random_measurement(rng)).encode("latin-1") + b"\x00\t1"


def main():
    seed, count, output = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    lines = ["\t".join(m).encode() for m in tgdelta_ref.edge_measurements()]
    while len(lines) < count:
        if rng.random() < 0.02:
            lines.append(odd_line(rng))
        else:
            # Half of the lines as typed at the bridge, so that most lines give results.
            plain = rng.random() < 0.5
            reading = tgdelta_ref.plain_reading if plain else tgdelta_ref.random_reading
            lines.append("\t".join(tgdelta_ref.random_measurement(rng, reading)).encode())
    with open(output, "wb") as f:
        f.write(b"\n".join(lines) + b"\n")


if __name__ == "__main__":
    main()
