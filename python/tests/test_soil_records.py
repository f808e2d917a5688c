"""Parameter files from curves: the records of the shipped soils."""

import pytest

from conftest import EXAMPLES, SHIPPED_SOILS
from kolvat import soil_records
from kolvat.curves import (BrooksCorey, GardnerExponential, Mualem, PowerLaw, SaturatedRate,
                           VanGenuchten)

_RULES = {1: "water_table_depth", 2: "saturated_conductivity", 3: "fixed_fraction"}


def _curves(text):
    """The arguments of parameter_file_text for a five-record file."""
    soil, _, retention, conductivity, options = [line.split() for line in text.splitlines()]
    values = dict(saturated_conductivity=float(soil[0]), green_ampt_suction_head=float(soil[1]),
                  saturated_water_content=float(soil[2]),
                  saturated_rate=SaturatedRate(_RULES[int(options[0])], float(options[1])))
    thr, alpha = float(retention[1]), float(retention[2])
    if retention[0] == "2":
        hae = float(retention[4]) if len(retention) > 4 else None
        values["retention"] = BrooksCorey(thr, alpha, float(retention[3]), hae)
    else:
        values["retention"] = VanGenuchten(thr, alpha, float(retention[3]), float(retention[4]))
    kind = {"1": Mualem, "2": PowerLaw, "3": GardnerExponential}[conductivity[0]]
    values["conductivity"] = kind(float(conductivity[1]))
    return values


@pytest.mark.parametrize("soil", SHIPPED_SOILS)
def test_the_shipped_files_are_written_from_their_curves(soil):
    text = (EXAMPLES / soil / "kolvat.iso").read_text()
    assert soil_records.parameter_file_text(**_curves(text)) == text


def test_records_of_each_curve():
    def records(retention, conductivity, rate=SaturatedRate()):
        return soil_records.parameter_file_text(
            saturated_conductivity=1e-6, saturated_water_content=0.4, retention=retention,
            conductivity=conductivity, saturated_rate=rate).splitlines()[2:]

    assert records(VanGenuchten(0.05, 2.0, 1.25), Mualem(0.2)) == \
        ["1 0.05 2.0 1.25 0.19999999999999996", "1 0.2", "1 1.0"]
    # Without hae the program takes 1/alpha itself: no rounded reciprocal.
    assert records(BrooksCorey(0.05, 4.0, 0.5), PowerLaw(7.0),
                   SaturatedRate("saturated_conductivity", 0.5)) == \
        ["2 0.05 4.0 0.5", "2 7.0 4.0", "2 0.5"]
    assert records(BrooksCorey(0.05, 4.0, 0.5, 0.3), GardnerExponential(1.5),
                   SaturatedRate("fixed_fraction")) == \
        ["2 0.05 4.0 0.5 0.3", "3 1.5", "3 1.0"]
    # A van Genuchten air-entry head goes in the power law's record.
    assert records(VanGenuchten(0.05, 2.0, 1.5, 0.5, 0.2), PowerLaw(7.0)) == \
        ["1 0.05 2.0 1.5 0.5", "2 7.0 2.0 0.2", "1 1.0"]
    assert soil_records.number(2.5e-7) == "2.5e-7" and soil_records.number(1e22) == "1e22"
