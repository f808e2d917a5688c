"""Parameter files from named values: the records of the shipped soils."""

import pytest

from conftest import EXAMPLES, SHIPPED_SOILS
from kolvat import soil_records


def _named_values(text):
    """The values of a five-record file, named as the builders name them."""
    soil, _, retention, conductivity, options = [line.split() for line in text.splitlines()]
    values = dict(ksat=float(soil[0]), psif=float(soil[1]), ths=float(soil[2]),
                  thr=float(retention[1]), alpha=float(retention[2]),
                  isat=int(options[0]), xsat=float(options[1]))
    if retention[0] == "2":
        return soil_records.brooks_corey_text, dict(
            values, lam=float(retention[3]), hae=float(retention[4]), eta=float(conductivity[1]))
    values.update(n=float(retention[3]), m=float(retention[4]))
    if conductivity[0] == "3":
        return soil_records.gardner_text, dict(values, kpar=float(conductivity[1]))
    return soil_records.van_genuchten_text, dict(values, kpar=float(conductivity[1]))


@pytest.mark.parametrize("soil", SHIPPED_SOILS)
def test_builders_write_the_shipped_files(soil):
    text = (EXAMPLES / soil / "kolvat.iso").read_text()
    build, values = _named_values(text)
    assert build(**values) == text


def test_defaults_follow_the_curve_parameters():
    vg = soil_records.van_genuchten_text(ksat=1e-6, ths=0.4, thr=0.05, alpha=2.0, n=1.25)
    assert vg.splitlines()[2:] == ["1 0.05 2.0 1.25 0.19999999999999996",
                                   "1 0.19999999999999996", "1 1.0"]
    bc = soil_records.brooks_corey_text(ksat=1e-6, ths=0.4, thr=0.05, alpha=4.0, lam=0.5,
                                        isat=2, xsat=0.5)
    # Without hae the program takes 1/alpha itself: no rounded reciprocal.
    assert bc.splitlines()[2:] == ["2 0.05 4.0 0.5", "2 7.0 4.0", "2 0.5"]
    assert soil_records.number(2.5e-7) == "2.5e-7" and soil_records.number(1e22) == "1e22"
