"""The records of a parameter file, built from named soil values.

Every value is in SI units: conductivities in m/s, heads in m, alpha and the
Gardner exponent in 1/m, water contents in m3/m3. The text has the five
records the program reads (soil constants, water-table record, retention,
conductivity, option pair), one value per field separated by single blanks,
each number in the shortest decimal form that reads back to the same double.
"""

from __future__ import annotations

from typing import Optional

# Record 2 only has to be present: the run's water-table depth replaces it.
WATER_TABLE_PLACEHOLDER = 1.5
VAN_GENUCHTEN = 1
BROOKS_COREY = 2
MUALEM = 1
POWER_LAW = 2
GARDNER = 3


def number(value: float) -> str:
    """The shortest decimal that reads back as `value` (e-6, not e-06)."""
    text = repr(float(value))
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = f"{mantissa}e{int(exponent)}"
    return text


def record(*fields: object) -> str:
    """One record: integers as written, reals as `number` renders them."""
    return " ".join(str(f) if isinstance(f, int) else number(f) for f in fields)


def _parameter_file(ksat: float, psif: float, ths: float, thr: float,
                    retention: str, conductivity: str, isat: int,
                    xsat: float) -> str:
    # The last three values of record 1 are read and not used; the residual
    # water content and two zeros keep the layout of the shipped soils.
    lines = [
        record(ksat, psif, ths, thr, 0.0, 0.0),
        record(WATER_TABLE_PLACEHOLDER),
        retention,
        conductivity,
        record(int(isat), xsat),
    ]
    return "".join(line + "\n" for line in lines)


def _van_genuchten_m(n: float, m: Optional[float]) -> float:
    return 1.0 - 1.0 / n if m is None else m


def van_genuchten_text(*, ksat: float, ths: float, thr: float, alpha: float,
                       n: float, m: Optional[float] = None,
                       kpar: Optional[float] = None, psif: float = 0.0,
                       isat: int = 1, xsat: float = 1.0) -> str:
    """van Genuchten retention with Mualem conductivity (kpar defaults to m,
    m to 1 - 1/n)."""
    m = _van_genuchten_m(n, m)
    kpar = m if kpar is None else kpar
    return _parameter_file(ksat, psif, ths, thr,
                           record(VAN_GENUCHTEN, thr, alpha, n, m),
                           record(MUALEM, kpar), isat, xsat)


def brooks_corey_text(*, ksat: float, ths: float, thr: float, alpha: float,
                      lam: float, hae: Optional[float] = None,
                      eta: Optional[float] = None, psif: float = 0.0,
                      isat: int = 1, xsat: float = 1.0) -> str:
    """Brooks-Corey retention with the power-law conductivity Kr = Se^eta
    (eta defaults to 3 + 2/lam). Without `hae` the program takes the
    air-entry head as 1/alpha itself, so no rounded reciprocal is written."""
    eta = 3.0 + 2.0 / lam if eta is None else eta
    if hae is None:
        retention = record(BROOKS_COREY, thr, alpha, lam)
        conductivity = record(POWER_LAW, eta, alpha)
    else:
        retention = record(BROOKS_COREY, thr, alpha, lam, hae)
        conductivity = record(POWER_LAW, eta, alpha, hae)
    return _parameter_file(ksat, psif, ths, thr, retention, conductivity,
                           isat, xsat)


def gardner_text(*, ksat: float, ths: float, thr: float, alpha: float,
                 n: float, kpar: float, m: Optional[float] = None,
                 psif: float = 0.0, isat: int = 1, xsat: float = 1.0) -> str:
    """van Genuchten retention with the Gardner exponential conductivity
    Kr = exp(-kpar h), kpar in 1/m."""
    m = _van_genuchten_m(n, m)
    return _parameter_file(ksat, psif, ths, thr,
                           record(VAN_GENUCHTEN, thr, alpha, n, m),
                           record(GARDNER, kpar), isat, xsat)
