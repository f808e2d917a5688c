"""The design of the double-precision phases' tables: cells of the logarithm's argument,
their reciprocals r and logarithms, the powers of 2 of the exponential, the
polynomial coefficients. Shared by elementary_tables.py (which prints them)
and error_bounds.py (which bounds the errors made with them).

Doubles are handled as exact fractions; transcendental values come from
mpmath at the working precision set by the caller (600 bits).
"""

import math
import struct
from fractions import Fraction

import mpmath

LOG_INDEX_BITS = 8
# bits(x) - LOG_OFFSET_BITS puts m in [0x1.698p-1, 0x1.698p+0): 1 is in the
# middle of its cell's bit patterns, [1 - 2^-10, 1 + 2^-9); the cells below
# it are 2^-9 wide and those above 2^-8.
LOG_OFFSET_BITS = 0x3FE6980000000000
LOG_R_BITS = 10         # significant bits of r: z = m r - 1 is then exact
LN2_HI_BITS = 42        # ln2_hi and every log_hi are multiples of 2^-42
EXP_INDEX_BITS = 7
EXP_STEP_HI_BITS = 36   # |K| < 2^17 in the double-precision range, so K c_hi is exact
LOG_POLY_LAST = 8       # log1p's series through z^8
EXP_POLY_LAST = 6       # exp's through s^6
SCREENING_EXP_POLY_LAST = 6  # the screening phase's exp, also through s^6
WIDE_WORDS = 8          # 256-bit constants for the wide phases


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def to_bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def double_hex(d):
    if d == 0:
        return "0.0"
    return float(d).hex()


def to_double(x):
    """Round a fraction or mpf to the nearest double (ties to even)."""
    if isinstance(x, Fraction):
        return float(x)  # Fraction -> float rounds correctly
    return float(mpmath.mpf(x))


def ulp(d):
    d = abs(float(d))
    e = math.frexp(d)[1]  # d = f 2^e, f in [0.5, 1)
    return Fraction(2) ** (e - 53)


def round_to_multiple(x, step):
    """x (mpf) to the nearest multiple of step (a Fraction power of 2)."""
    q = mpmath.mpf(x) / mpmath.mpf(step.numerator) * step.denominator
    return Fraction(int(mpmath.nint(q))) * step


def log_cell_range(i):
    lo_bits = LOG_OFFSET_BITS + (i << (52 - LOG_INDEX_BITS))
    hi_bits = LOG_OFFSET_BITS + ((i + 1) << (52 - LOG_INDEX_BITS))
    return Fraction(from_bits(lo_bits)), Fraction(from_bits(hi_bits))  # [lo, hi)


def significant_bits(f):
    """Number of significant bits of a dyadic fraction."""
    n, d = f.numerator, f.denominator
    while n % 2 == 0 and n:
        n //= 2
    return abs(n).bit_length()


def lowest_bit(f):
    """The value of the lowest set bit of a dyadic fraction."""
    d = f.denominator
    n = f.numerator
    low = Fraction(1, d)
    while n % 2 == 0:
        n //= 2
        low *= 2
    return low


def z_is_exact(m_lo, m_hi, r):
    """z = m r - 1 is a double for every double m in [m_lo, m_hi)."""
    m_step = ulp(m_lo)
    grain = m_step * lowest_bit(r)
    top = m_hi - m_step
    zmax = max(abs(m_lo * r - 1), abs(top * r - 1))
    return zmax < grain * 2 ** 53, zmax


def log_cells():
    cells = []
    for i in range(1 << LOG_INDEX_BITS):
        m_lo, m_hi = log_cell_range(i)
        if m_lo <= 1 < m_hi:
            r = Fraction(1)  # z = x - 1 exactly near 1: no table error there
        else:
            center = (m_lo + m_hi) / 2
            best = None
            target = 1 / center
            e = math.frexp(float(target))[1]
            step = Fraction(2) ** (e - LOG_R_BITS)
            base = round(target / step)
            for cand in range(base - 3, base + 4):
                r = cand * step
                if significant_bits(r) > LOG_R_BITS:
                    continue
                exact, zmax = z_is_exact(m_lo, m_hi, r)
                if exact and (best is None or zmax < best[1]):
                    best = (r, zmax)
            assert best is not None, "no exact r for cell %d" % i
            r = best[0]
        exact, zmax = z_is_exact(m_lo, m_hi, r)
        assert exact
        minus_log_r = -mpmath.log(mpmath.mpf(r.numerator) / r.denominator)
        hi = round_to_multiple(minus_log_r, Fraction(1, 2 ** LN2_HI_BITS))
        lo = to_double(minus_log_r - mpmath.mpf(hi.numerator) / hi.denominator)
        assert Fraction(to_double(hi)) == hi
        cells.append({"i": i, "m_lo": m_lo, "m_hi": m_hi, "r": float(r), "hi": float(hi),
                      "lo": lo, "zmax": zmax, "minus_log_r": minus_log_r})
    # The double-precision phases add log_hi and log1p(z) by Fast2Sum: where
    # k = 0, a non-zero log_hi must be at least as large as any |log1p(z)|
    # of its cell.
    for c in cells:
        if c["hi"] != 0:
            assert abs(Fraction(c["hi"])) >= c["zmax"] * Fraction(102, 100), c["i"]
    return cells


def ln2_split():
    ln2 = mpmath.log(2)
    hi = round_to_multiple(ln2, Fraction(1, 2 ** LN2_HI_BITS))
    lo = to_double(ln2 - mpmath.mpf(hi.numerator) / hi.denominator)
    return float(hi), lo


def log_poly():
    return [to_double(Fraction((-1) ** (n + 1), n)) for n in range(3, LOG_POLY_LAST + 1)]


def exp_poly():
    return [to_double(Fraction(2, math.factorial(n))) for n in range(3, EXP_POLY_LAST + 1)]


# The double-precision phases' logarithm multiplies its tail by z3 = RN(z
# RN(-z^2/2)), about -z^3/2, so its coefficients are scaled by -2 and
# Horner's scheme gives -2 Q(z) for Q of log_poly. The double-double
# exponential evaluates its polynomial with s^2/2, which it has exactly, in
# the place of s^2: its coefficients are scaled by powers of 2 so that
# Estrin's scheme gives P(s) for P of exp_poly. The error analysis is that
# of the unscaled form: a power-of-2 scaling commutes with every rounding.
LOG_POLY_SCALE = [-2, -2, -2, -2, -2, -2]
EXP_POLY_SCALE = [1, 1, 2, 2]


def log_poly_scaled():
    return [c * k for c, k in zip(log_poly(), LOG_POLY_SCALE)]


def screening_exp_poly():
    """The screening phase's exp(s) - 1 - s = s^2 (c2 + c3 s + ... + c6 s^4),
    c_n = RN(1 / n!)."""
    return [to_double(Fraction(1, math.factorial(n))) for n in range(2, SCREENING_EXP_POLY_LAST + 1)]


def exp_poly_scaled():
    return [c * k for c, k in zip(exp_poly(), EXP_POLY_SCALE)]


def exp_step():
    """ln2/128 as c = RN(ln2/128), c = c_hi + c_mid (c_hi of 36 significant
    bits, c_mid of at most 17), and c_lo = RN(ln2/128 - c)."""
    n = 1 << EXP_INDEX_BITS
    inv = to_double(n / mpmath.log(2))
    shifter = 1.5 * 2.0 ** 52
    exact = mpmath.log(2) / n
    c = to_double(exact)
    e = math.frexp(c)[1]
    step = Fraction(2) ** (e - EXP_STEP_HI_BITS)
    c_hi = round_to_multiple(mpmath.mpf(c), step)
    c_mid = Fraction(c) - c_hi
    assert significant_bits(c_mid) <= 53 - EXP_STEP_HI_BITS
    assert Fraction(float(c_mid)) == c_mid
    c_lo = to_double(exact - mpmath.mpf(c))
    return inv, shifter, c, float(c_hi), float(c_mid), c_lo


def exp_table():
    n = 1 << EXP_INDEX_BITS
    out = []
    for j in range(n):
        v = mpmath.power(2, mpmath.mpf(j) / n)
        hi = to_double(v)
        lo = to_double(v - hi)
        out.append((hi, lo))
    return out


def big_words(value, words):
    """(negative, e, w): |value| truncated to 0.w0w1... 2^e, w0 >= 2^31."""
    v = mpmath.mpf(value)
    neg = v < 0
    v = abs(v)
    if v == 0:
        return neg, 0, [0] * words
    m, e = mpmath.frexp(v)  # v = m 2^e, m in [0.5, 1)
    scaled = int(mpmath.floor(mpmath.ldexp(m, 32 * words)))
    out = []
    for k in range(words):
        out.append((scaled >> (32 * (words - 1 - k))) & 0xFFFFFFFF)
    assert out[0] >= 1 << 31
    return neg, int(e), out
