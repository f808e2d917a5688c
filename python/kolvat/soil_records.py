"""The records of a parameter file, written from a soil's curves.

Every value is in SI units: conductivities in m/s, heads in m, alpha in 1/m,
water contents in m3/m3. The text has the five records the program reads
(soil constants, water-table record, retention, conductivity, option pair),
one value per field separated by single blanks, each number in the shortest
decimal form that reads back to the same double.
"""

from __future__ import annotations

from .curves import (BrooksCorey, GardnerExponential, Mualem, PowerLaw, SATURATED_RATE_RULES,
                     SaturatedRate, VanGenuchten)

# Record 2 only has to be present: the run's water-table depth replaces it.
WATER_TABLE_PLACEHOLDER = 1.5
# The type codes of the records, and the option code of each rule.
_RETENTION_CODES = {VanGenuchten: 1, BrooksCorey: 2}
_CONDUCTIVITY_CODES = {Mualem: 1, PowerLaw: 2, GardnerExponential: 3}
_RULE_CODES = dict(zip(SATURATED_RATE_RULES, (1, 2, 3)))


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


def _retention_record(retention) -> str:
    code = _RETENTION_CODES.get(type(retention))
    if code is None:
        raise ValueError(f"the parameter file has no record for the retention curve {retention!r}")
    fields = [code, retention.residual_water_content, retention.alpha]
    if isinstance(retention, VanGenuchten):
        return record(*fields, retention.n, retention.m)
    # Without an air-entry head the program takes 1/alpha itself, so no
    # rounded reciprocal is written.
    hae = [] if retention.air_entry_head is None else [retention.air_entry_head]
    return record(*fields, retention.pore_size_index, *hae)


def _conductivity_record(conductivity, retention) -> str:
    code = _CONDUCTIVITY_CODES.get(type(conductivity))
    if code is None:
        raise ValueError("the parameter file has no record for the conductivity curve "
                         f"{conductivity!r}")
    if isinstance(conductivity, Mualem):
        return record(code, conductivity.m)
    if isinstance(conductivity, GardnerExponential):
        return record(code, conductivity.alpha)
    # The power law's record gives the soil's air-entry head; its second
    # value, the Brooks-Corey alpha, is the retention curve's.
    hae = retention.air_entry_head
    return record(code, conductivity.exponent, retention.alpha, *([] if hae is None else [hae]))


def parameter_file_text(*, saturated_conductivity: float, saturated_water_content: float,
                        retention, conductivity, saturated_rate: SaturatedRate = SaturatedRate(),
                        green_ampt_suction_head: float = 0.0) -> str:
    """The parameter file of a soil with these curves. Raises ValueError for
    what the file cannot hold: a curve without a record of its own (Gardner's
    rational curve), or a van Genuchten air-entry head without the power-law
    conductivity, whose record alone sets it."""
    if (isinstance(retention, VanGenuchten) and retention.air_entry_head != 0.0
            and not isinstance(conductivity, PowerLaw)):
        raise ValueError("the parameter file gives a van Genuchten curve an air-entry head only "
                         "with the power-law conductivity")
    # The last three values of record 1 are read and not used; the residual
    # water content and two zeros keep the layout of the shipped soils.
    lines = [
        record(saturated_conductivity, green_ampt_suction_head, saturated_water_content,
               getattr(retention, "residual_water_content", 0.0), 0.0, 0.0),
        record(WATER_TABLE_PLACEHOLDER),
        _retention_record(retention),
        _conductivity_record(conductivity, retention),
        record(_RULE_CODES[saturated_rate.rule], saturated_rate.divisor),
    ]
    return "".join(line + "\n" for line in lines)

