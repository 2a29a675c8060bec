#!/usr/bin/env python3
"""A slow, obviously exact model of the measurement computation, in rational arithmetic.

Every extended operation is the exact result rounded to a 64-bit significand (ties to even),
every store into Real6 rounds the extended value to 40 bits by adding its bit 23 (ties away
from zero). The driver feeds random measurements to `tgdelta-calc --raw --batch` and compares
every output line with this model, bit for bit.

Usage: tgdelta_ref.py PATH_TO_TGDELTA_CALC [COUNT] [SEED]
The first argument may hold an emulator before the program, the words joined by "|"
(wine-run.sh|win64|PREFIX|tgdelta-calc.exe). The output is compared byte for byte, line ends
included.
"""
import random
import subprocess
import sys
from fractions import Fraction as F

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
    v = F(0)
    for d in digits:
        v = ext(ext(v * 10) + int(d))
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


def random_reading(rng, negative_ok):
    kind = rng.random()
    if kind < 0.05:
        return rng.choice(["", "-", ".", "-.", "0", "0.", "E5", "+3", "  7", "1.5-2", "2.5 ", "1e"])
    if kind < 0.15:
        mant = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 25)))
        text = mant + "e" + str(rng.randint(-60, 60))
    elif kind < 0.25:
        text = "0." + "0" * rng.randint(30, 45) + str(rng.randint(1, 9))
    elif kind < 0.35:
        text = str(rng.randint(1, 9)) + "0" * rng.randint(30, 45)
    else:
        ip = str(rng.randint(0, 10 ** rng.randint(0, 6)))
        fp = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 12)))
        text = ip + ("." + fp if fp or rng.random() < 0.2 else "")
    if negative_ok and rng.random() < 0.25:
        text = "-" + text
    return text


def main():
    calc = sys.argv[1].split("|")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1215)
    failures = 0
    for co507 in (True, False):
        for r4high in (True, False):
            lines, expected, state = [], [], {"R3": F(0), "TanDelta": F(0), "Cx": F(0)}
            for _ in range(count // 4):
                fields = [random_reading(rng, True), random_reading(rng, rng.random() < 0.05)]
                if rng.random() < 0.4:
                    fields += [random_reading(rng, True), random_reading(rng, rng.random() < 0.05)]
                lines.append("\t".join(fields))
                expected.append(line_of(state, fields, co507, r4high))
            args = calc + ["--raw", "--batch", "--co", "50.7" if co507 else "49.71",
                    "--r4", "3183" if r4high else "318.3"]
            text_in = ("\n".join(lines) + "\n").encode()
            out = subprocess.run(args, input=text_in, capture_output=True).stdout
            out = out.decode("utf-8", "replace").split("\n")[:-1]
            if len(out) != len(expected):
                print("line count %d, expected %d" % (len(out), len(expected)))
                return 1
            for inp, got, want in zip(lines, out, expected):
                if got != want:
                    failures += 1
                    if failures <= 10:
                        print("input  %r\n  got  %r\n  want %r" % (inp, got, want))
    print("%d measurements checked against the exact model, %d differ" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
