#!/usr/bin/env python3
"""A slow, obviously exact model of the measurement computation, in rational arithmetic.

Every extended operation is the exact result rounded to a 64-bit significand (ties to even),
every store into Real6 rounds the extended value to 40 bits by adding its bit 23 (ties away
from zero). The driver feeds random measurements to `tgdelta-calc --raw --batch` and compares
every output line with this model, bit for bit; with --conversion it feeds reading texts to the
conversion dump and compares every bit of the extended value.

Usage: tgdelta_ref.py [--count N] [--seed S] TGDELTA_CALC_COMMAND...
       tgdelta_ref.py --conversion [--count N] [--seed S] TEXT_TO_NUMBER_DUMP_COMMAND...
"""
import argparse
import random
import subprocess
import sys
from fractions import Fraction as F

# Readings of thousands of digits are written and read as whole numbers.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

EXT_MIN_EXP = -16382          # smallest normal exponent of the extended format
EXT_OVERFLOW = F(2) ** 16384  # magnitudes from here on are beyond the extended range


class Overflow(Exception):
    message = "Floating point overflow"


class ZeroDivide(Exception):
    message = "Floating point division by zero"


class InvalidOp(Exception):
    message = "Invalid floating point operation"


class NotANumber(Exception):
    def __init__(self, text):
        super().__init__()
        self.message = '"%s" is not a number' % text


def exponent_of(x):
    """floor(log2(x)) for a positive rational."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if F(2) ** e > x:
        e -= 1
    elif F(2) ** (e + 1) <= x:
        e += 1
    return e


def ext(x):
    """Round an exact value to extended: 64-bit significand, ties to even, denormals below."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = max(exponent_of(a), EXT_MIN_EXP)
    quantum = F(2) ** (e - 63)
    q, r = divmod(a, quantum)
    q = int(q)
    if r * 2 > quantum or (r * 2 == quantum and q % 2 == 1):
        q += 1
    result = q * quantum
    if result >= EXT_OVERFLOW:
        raise Overflow()
    return sign * result


def ext_int(n):
    """ext() of a non-negative whole number, on integers: the same rounding, only faster."""
    shift = n.bit_length() - 64
    if shift > 0:
        q, r = n >> shift, n & ((1 << shift) - 1)
        half = 1 << (shift - 1)
        if r > half or (r == half and q % 2 == 1):
            q += 1
        n = q << shift
        if n >= EXT_OVERFLOW:
            raise Overflow()
    return n


def narrow(x):
    """Store an extended value into Real6: round to 40 bits adding bit 23, flush, overflow."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = exponent_of(a)
    quantum = F(2) ** (e - 39)
    q, r = divmod(a, quantum)
    q = int(q)
    if r * 2 >= quantum:  # ties away from zero (x is extended, so r is exact)
        q += 1
    if q == 1 << 40:
        q, e = 1 << 39, e + 1
    if e + 129 <= 0:
        return F(0)
    if e + 129 >= 256:
        raise Overflow()
    return sign * q * F(2) ** (e - 39)


def hex6(v):
    if v == 0:
        return "0" * 12
    a = abs(v)
    e = exponent_of(a)
    f = int(a / F(2) ** (e - 39)) - (1 << 39)
    b = [e + 129, f & 0xFF, (f >> 8) & 0xFF, (f >> 16) & 0xFF, (f >> 24) & 0xFF,
         ((f >> 32) & 0x7F) | (0x80 if v < 0 else 0)]
    return "".join("%02X" % x for x in b)


POW = {}


def pow10(n):
    if n not in POW:
        POW[n] = ext(F(10) ** n)
    return POW[n]


def convert(text):
    n, i = len(text), 0
    while i < n and text[i] == " ":
        i += 1
    neg = False
    if i < n and text[i] in "+-":
        neg = text[i] == "-"
        i += 1
    if i == n:
        return F(0)
    digits, frac = "", 0
    while i < n and text[i].isdigit():
        digits += text[i]
        i += 1
    if i < n and text[i] == ".":
        i += 1
        while i < n and text[i].isdigit():
            digits += text[i]
            frac += 1
            i += 1
    exp = 0
    if i < n and text[i] in "eE":
        i += 1
        eneg = False
        if i < n and text[i] in "+-":
            eneg = text[i] == "-"
            i += 1
        if i == n or not text[i].isdigit():
            raise NotANumber(text)
        start = i
        while i < n and text[i].isdigit():
            i += 1
        exp = int(text[start:i]) * (-1 if eneg else 1)
    if i != n or not all(c in "0123456789" for c in digits):
        raise NotANumber(text)
    # Every gathered value is a whole number, so the gathering is rounded on integers.
    g = 0
    for d in digits:
        g = ext_int(ext_int(g * 10) + int(d))
    v = F(g)
    p = exp - frac
    if p != 0:
        k = abs(p)
        if k >= 5120:
            if p < 0 or v == 0:
                return F(0)
            raise Overflow()
        powers = [pow10(k % 32)]
        if k >= 32 and (k // 32) % 16:
            powers.append(pow10(32 * ((k // 32) % 16)))
        if k >= 512:
            powers.append(pow10(512 * (k // 512)))
        for pw in powers:
            v = ext(v * pw) if p > 0 else ext(v / pw)
    return -v if neg else v


def div(a, b):
    if b == 0:
        raise InvalidOp() if a == 0 else ZeroDivide()
    return ext(a / b)


CO = {True: narrow(ext(F("50.7"))), False: narrow(ext(F("49.71")))}
R4_LOW, TD_LOW, MICRO = ext(F("318.3")), ext(F("0.1")), ext(F(1, 10 ** 6))


def calc_phase(state, c4text, r3text, co507, r4high):
    co = CO[co507]
    c4 = narrow(convert(c4text))
    state["R3"] = narrow(convert(r3text))
    if r4high:
        state["TanDelta"] = c4
        state["Cx"] = narrow(div(co * 3183, state["R3"]))
    else:
        state["TanDelta"] = narrow(ext(c4 * TD_LOW))
        state["Cx"] = narrow(div(ext(co * R4_LOW), state["R3"]))
    if c4 < 0:
        w = state["R3"] * 314
        state["TanDelta"] = narrow(ext(ext(c4 * w) * MICRO))


def fmt(v, d):
    neg = v < 0
    a = abs(v)
    if a >= F(2) ** 120:
        digits = str(int(a))
        lead, exp = int(digits[:2]), len(digits) - 1
        if int(digits[2]) >= 5:
            lead += 1
        if lead == 100:
            lead, exp = 10, exp + 1
        return "%s%d.%dE+%04d" % ("-" if neg else " ", lead // 10, lead % 10, exp)
    scaled = a * 10 ** d
    n = int(scaled)
    if scaled - n >= F(1, 2):
        n += 1
    s = str(n).rjust(d + 1, "0")
    ip, fp = s[:-d], s[-d:]
    if len(ip) > 17:
        ip = ip[:19] + "0" * max(0, len(ip) - 19)
        fp = "0" * d
    return ("-" if neg else "") + ip + "." + fp


def compute(state, fields, co507, r4high):
    calc_phase(state, fields[0], fields[1], co507, r4high)
    td0, cx0 = state["TanDelta"], state["Cx"]
    if len(fields) == 4:
        calc_phase(state, fields[2], fields[3], co507, r4high)
        td1, cx1 = state["TanDelta"], state["Cx"]
        num = ext(ext(td0 * cx0) + ext(td1 * cx1))
        den = ext(cx0 + cx1)
        state["TanDelta"] = narrow(div(num, den))
        state["Cx"] = narrow(den / 2)
    state["TanDelta"] = narrow(ext(state["TanDelta"] * 100))
    return "%s\t%s\t%s\t%s" % (fmt(state["TanDelta"], 2), fmt(state["Cx"], 1),
                               hex6(state["TanDelta"]), hex6(state["Cx"]))


def line_of(state, fields, co507, r4high):
    try:
        return compute(state, fields, co507, r4high)
    except (Overflow, ZeroDivide, InvalidOp, NotANumber) as e:
        m = e.message
        return "error\t" + (m + "." if m and ord(m[-1]) > 46 else m)


# Texts that are not numbers, and numbers in odd spellings.
ODD_TEXTS = ["", "-", "+", ".", "-.", "+.", "0", "0.", "E5", "e-7", "+3", "  7", " -5", "1.5-2",
             "2.5 ", "- 5", "1e", "1e+", "1E-", "--1", "+-1", "1..2", "1,5", "1e5.5", "0x10",
             "1e5e5", ".e1", "-.5e-1", "1\u00b5", "00012.50", "1e0", "1E+0", "1e-0", "\x0b1",
             "5e00000000000000000002", ".5E+0000001", "0e99999999999", "1e-99999999999"]

# Spellings close to the limits, completed with random digits: the Real6 range (2^-128 and
# just under 2^127), the extended range (its smallest denormal and its largest value) and the
# places where the powers of ten of the scaling run out.
LIMIT_PREFIXES = [("1.70141183460", "e38"), ("17014118346039", "e24"),
                  ("2.93873587705", "e-39"), ("0.000293873587705", "e-35"),
                  ("1.1897314953572317", "e4932"), ("118973149535723176", "e4915"),
                  ("3.6451995318824746", "e-4951"), ("3.3621031431120935", "e-4932"),
                  ("1", "e5119"), ("9.99999999999999999", "e5119"), ("1", "e-5119"),
                  ("0.001", "e5122"), ("1000", "e-5123")]

# Exponents that change the powers of ten the scaling multiplies by: the steps of 32 and 512,
# the ends of the extended range and the cut at 5120.
EXPONENT_EDGES = [32 * j for j in range(1, 16)] + [512 * j for j in range(1, 11)] + \
    [38, 39, 4931, 4932, 4933, 4950, 4951, 4952, 5119, 5120, 5121]


def random_exponent(rng):
    kind = rng.random()
    if kind < 0.45:
        k = rng.randint(0, 5300)
    elif kind < 0.85:
        k = rng.choice(EXPONENT_EDGES) + rng.randint(-2, 2)
    elif kind < 0.92:
        k = rng.randint(10 ** 9, 10 ** 12)  # ten digits and more
    else:
        k = rng.randint(0, 60)
    sign = rng.choice(["-", "+", ""])
    return rng.choice("eE") + sign + str(k)


def random_digits(rng, low, high):
    return "".join(rng.choice("0123456789") for _ in range(rng.randint(low, high)))


def tie_reading(rng):
    """A text whose exact value lies a few extended steps from a point where the narrowing to
    Real6 rounds up or down, written as many digits and a power of ten: only a conversion that
    rounds every step as prescribed lands on the right side. The power of ten goes down to
    10^-4900, so every power of the scaling gets its turn."""
    s = rng.randint(-166, 87)  # the unit of the 40-bit significand: Real6 values 2^-128..2^127
    tie = F((2 * rng.randint(1 << 39, (1 << 40) - 1) + 1) * 2 ** 23 + rng.randint(-8, 8),
            1) * F(2) ** (s - 24)
    k = rng.randint(0, min(4900, 4931 + int(-s * 0.30103) - 12))
    digits = str(round(tie * 10 ** k))
    point = rng.randint(0, min(len(digits), 30))
    if point:
        digits = digits[:-point] + "." + digits[-point:]
    return digits + "e" + str(point - k)


def random_reading(rng, negative_ok):
    kind = rng.random()
    if kind < 0.06:
        return rng.choice(ODD_TEXTS)
    if kind < 0.18:
        mant = random_digits(rng, 1, 25)
        if rng.random() < 0.3:
            cut = rng.randint(0, len(mant))
            mant = mant[:cut] + "." + mant[cut:]
        text = mant + random_exponent(rng)
    elif kind < 0.26:
        prefix, exponent = rng.choice(LIMIT_PREFIXES)
        text = prefix + random_digits(rng, 0, 8) + exponent
    elif kind < 0.32:
        text = "0." + "0" * rng.randint(30, 45) + str(rng.randint(1, 9))
    elif kind < 0.38:
        text = str(rng.randint(1, 9)) + "0" * rng.randint(30, 45)
    elif kind < 0.39:
        text = tie_reading(rng)
    elif kind < 0.391:
        # Digits enough to leave the extended range while they are gathered, or nearly so.
        text = random_digits(rng, 4925, 4940) + rng.choice(["", "e-4900", "e-40"])
    else:
        return plain_reading(rng, negative_ok)
    if negative_ok and rng.random() < 0.25:
        text = "-" + text
    return text


def plain_reading(rng, negative_ok):
    """A reading as an operator types it: up to 7 integer digits and 12 decimals."""
    ip = str(rng.randint(0, 10 ** rng.randint(0, 6)))
    fp = random_digits(rng, 0, 12)
    text = ip + ("." + fp if fp or rng.random() < 0.2 else "")
    return "-" + text if negative_ok and rng.random() < 0.25 else text


def random_measurement(rng, reading=random_reading):
    """The readings of one measurement: single-phase or two-phase; R3 is rarely negative."""
    fields = [reading(rng, True), reading(rng, rng.random() < 0.05)]
    if rng.random() < 0.4:
        fields += [reading(rng, True), reading(rng, rng.random() < 0.05)]
    return fields


def edge_texts():
    """Every odd text and every limit, once each."""
    return ODD_TEXTS + [p + e for p, e in LIMIT_PREFIXES] + \
        ["1e%s%d" % (sign, k) for k in EXPONENT_EDGES for sign in "+-"] + \
        ["1" + "0" * 4932, "1" + "0" * 4933, "9" * 4932, "1" + "0" * 4932 + "e-4900"]


def edge_measurements():
    """Every edge text as C4 and as R3, in every run."""
    texts = edge_texts()
    return [[t, "1000"] for t in texts] + [["0.01", t] for t in texts] + \
        [["-" + t, "100"] for t in texts if t[:1] not in "+- "]


def ext_fields(x):
    """An extended value as the conversion dump writes it: sign, exponent field, significand."""
    if x == 0:
        return "0"
    sign, a = "-" if x < 0 else "+", abs(x)
    e = max(exponent_of(a), EXT_MIN_EXP - 1)
    field = 0 if e < EXT_MIN_EXP else e + 16383  # denormals keep the smallest exponent's scale
    return "%s%04X %016X" % (sign, field, int(a / F(2) ** (max(e, EXT_MIN_EXP) - 63)))


def conversion_of(text):
    try:
        return ext_fields(convert(text))
    except Overflow:
        return "overflow"
    except NotANumber:
        return "not a number"


def check_conversion(dump, count, rng):
    """The conversion alone, every bit of its extended result, over the whole exponent range."""
    texts = edge_texts() + [random_reading(rng, True) for _ in range(count)]
    out = subprocess.run(dump, input="\n".join(texts) + "\n", capture_output=True,
                         text=True).stdout.split("\n")[:-1]
    if len(out) != len(texts):
        print("line count %d, expected %d" % (len(out), len(texts)))
        return 1
    failures = 0
    for text, got in zip(texts, out):
        want = conversion_of(text)
        if got != want:
            failures += 1
            if failures <= 10:
                print("text   %r\n  got  %r\n  want %r" % (text[:200], got, want))
    print("%d texts converted as the exact model does, %d differ" % (len(texts), failures))
    return 1 if failures else 0


OPTION_SETS = [(co507, r4high) for co507 in (True, False) for r4high in (True, False)]


def options_of(co507, r4high):
    return ["--co", "50.7" if co507 else "49.71", "--r4", "3183" if r4high else "318.3"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--conversion", action="store_true",
                        help="COMMAND is the conversion dump, not tgdelta-calc")
    parser.add_argument("--count", type=int, default=2000, help="random cases (default 2000)")
    parser.add_argument("--seed", type=int, default=1215)
    parser.add_argument("command", nargs=argparse.REMAINDER,
                        help="the program, possibly behind an emulator (qemu, node, wine)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.conversion:
        return check_conversion(args.command, args.count, rng)
    failures = checked = 0
    for co507, r4high in OPTION_SETS:
        measurements = edge_measurements()
        measurements += [random_measurement(rng) for _ in range(args.count // 4)]
        lines, expected, state = [], [], {"R3": F(0), "TanDelta": F(0), "Cx": F(0)}
        for fields in measurements:
            lines.append("\t".join(fields))
            expected.append(line_of(state, fields, co507, r4high))
        command = args.command + ["--raw", "--batch"] + options_of(co507, r4high)
        out = subprocess.run(command, input="\n".join(lines) + "\n", capture_output=True,
                             text=True).stdout.split("\n")[:-1]
        if len(out) != len(expected):
            print("line count %d, expected %d" % (len(out), len(expected)))
            return 1
        checked += len(lines)
        for inp, got, want in zip(lines, out, expected):
            if got != want:
                failures += 1
                if failures <= 10:
                    print("input  %r\n  got  %r\n  want %r" % (inp[:200], got, want))
    print("%d measurements checked against the exact model, %d differ" % (checked, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
