"""Error bounds of the double-precision phases of pow and exp.

Run by hand to see the derivation (python3 error_bounds.py); imported by
elementary_tables.py, which writes the bounds into the header.

Each operation of the double-precision phases
(src/numerics/double_double_log.hpp, screening_exp.hpp, screening_pow.hpp,
double_double_exp.hpp, double_double_pow.hpp) is either exact, by the
argument its comment gives, or a rounding to nearest: |RN(v) - v| <= u |v|
with u = 2^-53, no underflow being possible in the double-precision range.
The bounds below follow the operations in the order the code makes them,
with the rounded form of each step (mul then add): a fused multiply-add
rounds once where the sum of two roundings is bounded here, so the same
bounds hold for the FMA path. Where the two paths' steps differ (z - z^2/2 and T_hi (1 + s),
exact in two parts on the portable path, one rounding and its rounded
error with a fused multiply-add), the bound counts the larger.

Magnitudes are bounded from above with the largest |z| of each table cell
(exact, from table_design.py) and the largest |s| of the exponential's
reduction; each bound is finally multiplied by 1 + 2^-20 and rounded up.
"""

import math
from fractions import Fraction

import mpmath

from table_design import (EXP_INDEX_BITS, LOG_POLY_LAST, EXP_POLY_LAST, SCREENING_EXP_POLY_LAST,
                          exp_poly, exp_step, exp_table, ln2_split, log_cells, log_poly,
                          screening_exp_poly)

U = mpmath.mpf(2) ** -53
MAX_K = 1075                     # |k| of x = 2^k m, subnormal x included
DOUBLE_PRECISION_T = 708                     # |t| of the double-precision phases' range
SAFETY = 1 + mpmath.mpf(2) ** -20


def mpf(f):
    if isinstance(f, Fraction):
        return mpmath.mpf(f.numerator) / f.denominator
    return mpmath.mpf(f)


def gamma(n):
    return n * U / (1 - n * U)


class Bound:
    """A computed value: |value| <= mag and |value - exact| <= err."""

    def __init__(self, mag, err=0):
        self.mag = mpmath.mpf(mag)
        self.err = mpmath.mpf(err)


def exact(mag):
    return Bound(mag, 0)


def mul(a, b):
    """RN(a b)."""
    mag = (a.mag + a.err) * (b.mag + b.err)
    return Bound(a.mag * b.mag, a.err * b.mag + b.err * a.mag + a.err * b.err + U * mag)


def add(a, b):
    """RN(a + b)."""
    return Bound(a.mag + b.mag, a.err + b.err + U * (a.mag + b.mag + a.err + b.err))


def mul_add(a, b, c):
    """RN(RN(a b) + c): the two roundings of the path without FMA, which
    bound the single one of the fused path."""
    return add(mul(a, b), c)


def poly_bound(coeffs, zmax, z2):
    """Estrin's scheme of degree 3 as double_double_exp.hpp evaluates it: the
    coefficients exact (their rounding is counted apart), z exact, z2 =
    RN(z^2)."""
    z = exact(zmax)
    c = [exact(abs(mpf(v))) for v in coeffs]
    assert len(coeffs) == 4
    e0 = mul_add(c[1], z, c[0])
    e1 = mul_add(c[3], z, c[2])
    return mul_add(e1, z2, e0)


def horner_bound(coeffs, zmax):
    """Horner's scheme as double_double_log.hpp and screening_exp.hpp evaluate it, the
    highest coefficient first: the coefficients exact (their rounding is
    counted apart), z exact."""
    z = exact(zmax)
    c = [exact(abs(mpf(v))) for v in coeffs]
    acc = mul_add(c[-1], z, c[-2])
    for v in reversed(c[:-2]):
        acc = mul_add(acc, z, v)
    return acc


def log_error_terms():
    """The logarithm's error: |(h + lo) - log x| <= C3 |z|^3 + A |log x| for
    every positive x, where z is the reduced argument of x's cell.

    C3 collects the errors that scale with z^3 (the tail polynomial, the
    products z s_hi and z3 q, and the roundings of the sums of lo, whose
    partial sums are dominated by z3q in the cells where it matters), A the
    rest, relative: the tables' own errors, k ln2_lo, and the rounding of h
    and lo (with |k| ln2 <= 2 |log x| when k != 0, and |log x| >= 2^-10.05
    where log_hi != 0)."""
    cells = log_cells()
    coeffs = log_poly()                     # c3 .. c9
    ln2_hi, ln2_lo = ln2_split()
    ln2_rep = abs(mpmath.log(2) - mpf(ln2_hi) - mpf(ln2_lo))
    zmax = max(mpf(c["zmax"]) for c in cells)
    q_trunc = zmax ** (LOG_POLY_LAST - 2) / (LOG_POLY_LAST + 1)
    q_coef = sum(abs(mpf(Fraction(coeffs[n - 3])) - mpmath.mpf((-1) ** (n + 1)) / n) *
                 zmax ** (n - 3) for n in range(3, LOG_POLY_LAST + 1))
    q_poly = horner_bound(coeffs, zmax)
    q_round = q_poly.err
    q_abs = mpmath.mpf(1) / 3 + zmax / 4 * 1.01
    # z3 = RN(z RN(z^2)) = z^3 (1 + d), |d| <= 2u + u^2; z3q = RN(z3 q).
    c3 = (q_trunc + q_coef + q_round) * (1 + 3 * U) + q_abs * (3 * U + 3 * U ** 2)
    z3q_abs = q_abs * (1 + 4 * U)           # |z3q| <= z3q_abs |z|^3
    # lo = RN(z3q + w5): the z^3 part of its rounding.
    c3 += U * z3q_abs * (1 + 4 * U)
    # The relative part A. |log x| >= log_min(cell) where log_hi != 0.
    worst = mpmath.mpf(0)
    for c in cells:
        if c["r"] == 1:
            continue
        log_min = abs(c["minus_log_r"]) - mpf(c["zmax"]) * 1.01
        table = abs(c["minus_log_r"] - mpf(c["hi"]) - mpf(c["lo"])) + 2 * U * abs(mpf(c["lo"]))
        # The z-independent roundings: w2 = RN(k ln2_lo + log_lo), rho (the
        # rounded error of v = RN(z - z^2/2): of one fused multiply-add, or
        # of the sum of the exact product's and the Fast2Sum's errors), w4 =
        # RN(h_lo + rho), w5 = RN(w2 + w4), and lo's of w5, all on u-small
        # terms.
        small = 4 * U * abs(mpf(c["lo"])) + 4 * U * (U * mpf(c["zmax"]) + U * log_min * 2)
        worst = max(worst, (table + small) / log_min)
    k_terms = 2 / mpmath.log(2) * (ln2_rep + 2 * U * abs(mpf(ln2_lo)) * 5)
    a = worst + k_terms + 2 * U ** 2 * 1.01
    return c3, a


def exp_reduction():
    """The reduction shared by both exponentials, for |t_hi| <= 708 and
    |t_lo| <= 2.01 u |t_hi|: exp(t) = 2^(K/128) exp(s_hi + s_lo + d) with
    s_hi = t_hi - K c exact, s_lo = RN(t_lo - RN(K c_lo)) and |d| <= s_lo_err.
    Returns (s_max, s_lo_max, s_lo_err): the bounds of |s_hi|, |s_lo| and
    |d|."""
    n = 1 << EXP_INDEX_BITS
    inv, shifter, c, c_hi, c_mid, c_lo = exp_step()
    step = mpmath.log(2) / n
    kmax = int(DOUBLE_PRECISION_T / step) + 1
    c_rep = abs(step - mpf(c) - mpf(c_lo))
    # |K - t 128/ln2| <= 1/2 + the rounding of RN(RN(t inv) + shifter), so
    # |s_hi| = |t_hi - K c| <= s_max; s_hi is exact (a double: see
    # double_double_exp.hpp).
    s_max = step * (mpmath.mpf(1) / 2 + DOUBLE_PRECISION_T * abs(mpf(inv) - n / mpmath.log(2)) / step / n +
                    2 * U * DOUBLE_PRECISION_T / step) + kmax * abs(step - mpf(c)) + 2 * U * DOUBLE_PRECISION_T
    t_lo_max = 2.01 * U * DOUBLE_PRECISION_T
    # s_lo = RN(t_lo - RN(K c_lo)), s = s_hi + s_lo + (K's share of c_rep).
    s_lo_exact = t_lo_max + kmax * abs(mpf(c_lo))
    s_lo_err = U * kmax * abs(mpf(c_lo)) + U * s_lo_exact * (1 + U) + kmax * c_rep
    return s_max, s_lo_exact * (1 + 2 * U), s_lo_err


def exp_relative_bound():
    """eps: the computed (hi + lo) 2^scale is within eps |exp(t)| of
    exp(t_hi + t_lo) for |t_hi| <= 708 and |t_lo| <= 2.01 u |t_hi|."""
    n = 1 << EXP_INDEX_BITS
    s_max, s_lo, s_lo_err = exp_reduction()
    sh = s_max
    coeffs = exp_poly()
    p_trunc = 2 * sh ** (EXP_POLY_LAST - 2) / math.factorial(EXP_POLY_LAST + 1) * 1.01
    p_coef = sum(abs(mpf(Fraction(coeffs[k - 3])) - mpmath.mpf(2) / math.factorial(k)) *
                 sh ** (k - 3) for k in range(3, EXP_POLY_LAST + 1))
    p_poly = poly_bound(coeffs, sh, Bound(sh ** 2, U * sh ** 2))
    p_abs = mpmath.mpf(1) / 3 * 1.01
    # r3 = RN(RN(s_hi q_hi) P): q_hi = RN(s_hi^2)/2, so r3 = s^3/2 P (1 + 3u)
    # + s^3/2 (p - P), exactly s^3/2 P(s) = exp(s_hi) - 1 - s_hi - s_hi^2/2.
    r3_abs = sh ** 3 / 2 * (p_abs + p_trunc + p_coef + p_poly.err) * (1 + 4 * U)
    r3_err = sh ** 3 / 2 * ((p_trunc + p_coef + p_poly.err) * (1 + 4 * U) + p_abs * 4 * U)
    # p_hi + p_lo0 = s_hi + q_hi exactly; c1 = RN(p_lo0 + q_lo), c2 = RN(c1 + r3).
    p_hi = sh * (1 + sh)
    c1 = U * p_hi + U * sh ** 2 / 2
    err = U * c1
    c2 = c1 + r3_abs
    err += U * c2
    # exp(s_hi + s_lo) = exp(s_hi) (1 + s_lo + s_lo^2 e/2), taken as
    # 1 + p_hi + c1 + r3 (1 + s_lo) + s_lo (1 + p_hi): corr = RN(RN(s_lo p_hi)
    # + s_lo), c = RN(c1 + corr), s1 = RN(1 + s_lo), p_lo = RN(RN(r3 s1) + c);
    # left out: s_lo (exp(s_hi) - 1 - p_hi - r3) and the second order.
    err += s_lo * (c1 + r3_err)
    err += s_lo ** 2 * 0.51 * mpmath.exp(sh)
    corr = s_lo * (1 + p_hi)
    err += U * s_lo * p_hi + U * corr
    c = c1 + corr
    err += U * c
    err += r3_abs * U                                # s1's rounding, times r3
    r3s = r3_abs * (1 + s_lo) * (1 + U)
    err += U * r3s
    p_lo = r3s + c
    err += U * p_lo
    err += s_lo_err * mpmath.exp(sh)                 # s_lo's own error
    p_err = err + r3_err                             # |1 + p_hi + p_lo - exp(s)|
    p_max = mpmath.exp(sh) - 1
    p_lo = p_lo * (1 + U)
    worst = mpmath.mpf(0)
    for j, (hi, lo) in enumerate(exp_table()):
        t_hi, t_lo = mpf(hi), abs(mpf(lo))
        t_exact = mpmath.power(2, mpmath.mpf(j) / n)
        rep = abs(t_exact - t_hi - mpf(lo)) * (1 + p_max)   # the table's own error
        # hi + lo0 = T_hi + a exactly (a, b) = T_hi p_hi exactly;
        # d1 = RN(lo0 + b), d2 = RN(RN(T_lo p_hi) + T_lo), d3 = RN(d1 + d2),
        # lo = RN(RN(T_hi p_lo) + d3).
        d1 = U * t_hi * (1 + p_max) + U * t_hi * p_max
        e = U * d1
        d2 = t_lo * (1 + p_max)
        e += U * t_lo * p_max + U * d2
        d3 = d1 + d2
        e += U * d3
        tp = t_hi * p_lo
        e += U * tp + U * (tp + d3)
        e += t_lo * p_lo                 # T_lo p_lo, left out
        e += (t_hi + t_lo) * p_err       # T (1 + p - exp(s))
        e += rep
        result_min = t_exact * mpmath.exp(-sh)
        worst = max(worst, e / result_min)
    return worst


def screening_exp_bound():
    """The screening exponential (screening_exp.hpp): hi + lo is within eps |v| of v
    = 2^(j/128) exp(t - K ln2/128) for |t_hi| <= 708 and |t_lo| <= 2.01 u
    |t_hi|. Returns (eps, lo_max): the relative bound, and the bound of |lo|
    (whose roundings in the test the caller counts)."""
    n = 1 << EXP_INDEX_BITS
    s_max, sl_max, sl_err = exp_reduction()
    sm = s_max
    # q = RN(s2 p) for Q(s) = exp(s) - 1 - s = s^2 P(s), s2 = RN(s^2), p
    # by Horner's scheme. The coefficients' own rounding and the truncation
    # of the series after s^6 go into the error of the polynomial: q_poly.
    coeffs = screening_exp_poly()                        # c2 .. c6
    s2 = Bound(sm ** 2, U * sm ** 2)
    pp = horner_bound(coeffs, sm)
    last = SCREENING_EXP_POLY_LAST
    trunc = sm ** (last - 1) / math.factorial(last + 1) * 1.01
    coef = sum(abs(mpf(Fraction(coeffs[k - 2])) - mpmath.mpf(1) / math.factorial(k)) *
               sm ** (k - 2) for k in range(2, last + 1))
    pp = Bound(pp.mag, pp.err + trunc + coef)
    q = mul(s2, pp)                                  # |q - Q(s)| <= q.err
    # g = RN(1 + s), gq = RN(g + q) for exp(s); r = RN(RN(sl gq) + q) for
    # exp(s) - 1 - s + sl exp(s).
    g = Bound(1 + sm, U * (1 + sm))
    gq = add(g, q)
    r = add(mul(exact(sl_max), gq), q)
    # exp(s + sl + d) = exp(s) (1 + sl + d + rho), |rho| <= (|sl| + |d|)^2 / 2.01,
    # so |1 + s + r - exp(s + sl + d)| <= d1.
    rho = (sl_max + sl_err) ** 2 * 0.51 * mpmath.exp(2 * sl_max)
    d1 = r.err + mpmath.exp(sm) * (sl_err + rho)
    worst = mpmath.mpf(0)
    lo_max = mpmath.mpf(0)
    for j, (hi, lo) in enumerate(exp_table()):
        th, tl = mpf(hi), abs(mpf(lo))
        t_exact = mpmath.power(2, mpmath.mpf(j) / n)
        tau = abs(t_exact - th - mpf(lo))            # the table's own error
        # a_hi + a_lo = T_hi s and h_hi + h_lo = T_hi + a_hi exactly; w =
        # RN(h_lo + a_lo), x = RN(RN(T_lo g) + w), lo = RN(RN(T_hi r) + x).
        h_lo = U * th * (1 + sm) * (1 + U) ** 2
        a_lo = U * th * sm * (1 + U)
        w = add(Bound(h_lo), Bound(a_lo))
        x = add(mul(exact(tl), g), w)
        lo_b = add(mul(exact(th), r), x)
        # hi + lo = T_hi (1 + s + r) + T_lo (1 + s) + T_lo (g - 1 - s) + the
        # roundings of w, x and lo (lo's error but for T_hi times r's, which
        # D1 holds); the exact value is (T_hi + T_lo + tau) (1 + s + r - D1),
        # |D1| <= d1.
        e = (lo_b.err - th * r.err) + tl * r.mag * (1 + U) + tau * mpmath.exp(sm) * 1.01
        e += (th + tl) * d1
        v_min = t_exact * mpmath.exp(-sm - sl_max - sl_err)
        worst = max(worst, e / v_min)
        lo_max = max(lo_max, lo_b.mag + lo_b.err)
    return worst, lo_max


def round_up(v):
    target = v * SAFETY
    d = float(target)
    while mpmath.mpf(d) < target:
        d = math.nextafter(d, math.inf)
    return d


def double_double_phase_bounds():
    c3, a = log_error_terms()
    eps = exp_relative_bound()
    # t_hi + t_lo = y (h + lo) (1 + 3.01 u^2) and |y (h + lo) - y log x| <=
    # C3 |y z^3| + A |t|: the result is exp(t + dt) (1 + eps) with |dt| <=
    # C3 |y z3| (1 + 2^-50) + (A + 3.01 u^2) |t| (z3 = RN(z s_hi) is within
    # 2^-51.9 of z^3), and |e^dt (1 + eps) - 1| <= (eps + |dt|) (1 + 2^-50).
    # The rounding test computes err = h (E0 + E1 |t_hi| + C3 |y z3|) with
    # five roundings, and |t| <= |t_hi| (1 + 2^-51), |x^y| <= |h| (1 +
    # 2^-51): the constants absorb them and the rounding of lo +- err
    # (2^-104).
    grow = (1 + mpmath.mpf(2) ** -49) * (1 + 4 * U) * (1 + mpmath.mpf(2) ** -51) ** 2
    e1 = (a + 3.01 * U ** 2) * grow
    e0 = eps * grow + mpmath.mpf(2) ** -104 + e1 * DOUBLE_PRECISION_T
    e3 = c3 * grow
    eexp = eps * grow + mpmath.mpf(2) ** -104
    out = {"E0": round_up(e0), "E1": round_up(e1), "E3": round_up(e3), "Eexp": round_up(eexp),
           "eps": eps}
    for key in ("E0", "E1", "E3", "Eexp"):
        out["log2_" + key] = math.log2(out[key])
    return out


def log_relative_growth():
    """W: C3 |z|^3 <= C3 W |log x| for every positive normal x. In the cell
    around 1, where log x = log1p(z), |z|^3 / |log x| <= z^2 / (1 - |z|/2);
    in a cell with r != 1 and k = 0, |z|^3 <= zmax^3 and |log x| >= |log r|
    - 1.01 zmax; with k != 0, |log x| >= ln 2 - 0.35."""
    w = mpmath.mpf(0)
    zmax_all = mpmath.mpf(0)
    for c in log_cells():
        zmax = mpf(c["zmax"])
        zmax_all = max(zmax_all, zmax)
        if c["r"] == 1:
            w = max(w, zmax ** 2 / (1 - zmax / 2))
        else:
            w = max(w, zmax ** 3 / (abs(c["minus_log_r"]) - zmax * 1.01))
    return max(w, zmax_all ** 3 / (mpmath.log(2) - mpmath.mpf("0.35")))


def screening_phase_bounds():
    """The screening phases' rounding tests (screening_pow.hpp, screening_exp.hpp).

    pow: t_hi + t_lo = y (h + lo) (1 + 3.01 u^2) and |y (h + lo) - y log x| <=
    (C3 W + A) |y log x|, so the result is exp(t + dt) times (1 + eps), eps
    the screening exponential's, with |dt| <= (C3 W + A + 3.01 u^2) |t| (1 +
    2^-50), and |e^dt (1 + eps) - 1| <= (eps + |dt|) (1 + 2^-40). The test
    computes err = 2 (Q0 + Q1 |t_hi|) with two roundings (|t| <= |t_hi| (1 +
    2^-51)), and rounds lo +- err: at most u (|lo| + err), |lo| <= lo_max,
    which Q0 also holds (the factor 2 stands for |v| < 2, v >= 0.99).
    exp: t_lo = 0 and err = 2 Qexp."""
    c3, a = log_error_terms()
    w = log_relative_growth()
    eps, lo_max = screening_exp_bound()
    grow = (1 + mpmath.mpf(2) ** -40) * (1 + 4 * U) * (1 + mpmath.mpf(2) ** -51) ** 2
    q1 = (c3 * w + a + 3.01 * U ** 2) * (1 + mpmath.mpf(2) ** -50) * grow
    test = U * lo_max / mpmath.mpf("0.99")
    q0 = (eps + test) * grow
    out = {"Q0": round_up(q0), "Q1": round_up(q1), "Qexp": round_up(q0), "eps": eps,
           "W": w}
    for key in ("Q0", "Q1", "Qexp"):
        out["log2_" + key] = math.log2(out[key])
    return out


if __name__ == "__main__":
    mpmath.mp.prec = 600
    b = double_double_phase_bounds()
    print("exp: relative error eps   <= 2^%.3f" % float(mpmath.log(b["eps"], 2)))
    print("pow: E0 = 2^%.3f, E1 = 2^%.3f per unit of |y log x|, E3 = 2^%.3f per unit of |y z^3|" %
          (b["log2_E0"], b["log2_E1"], b["log2_E3"]))
    print("exp: E  = 2^%.3f" % b["log2_Eexp"])
    q = screening_phase_bounds()
    print("screening phase: exp eps <= 2^%.3f; pow Q0 = 2^%.3f, Q1 = 2^%.3f per unit of |y log x|; "
          "exp Q = 2^%.3f" % (float(mpmath.log(q["eps"], 2)), q["log2_Q0"], q["log2_Q1"],
                              q["log2_Qexp"]))
