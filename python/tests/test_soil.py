"""kolvat.Soil: parameter files read by the program's reader, and built
from named values to text that reads back to the same numbers."""

import numpy as np
import pytest

from conftest import EXAMPLES, run_executable

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

LOAM = dict(ksat=2.888888888888889e-6, psif=0.0889, ths=0.43, thr=0.078, alpha=3.6, n=1.56,
            m=0.358974358974359)


def test_named_values_give_the_shipped_file():
    soil = kolvat.Soil.van_genuchten(**LOAM, name="loam")
    assert soil.to_text() == (EXAMPLES / "loam" / "kolvat.iso").read_text()
    assert soil == kolvat.Soil.from_file(EXAMPLES / "loam")


@pytest.mark.parametrize("build, values, curve", [
    (kolvat.Soil.van_genuchten, dict(ksat=1 / 3 * 1e-5, ths=0.41, thr=0.065, alpha=7.5, n=1.89),
     dict(iswcc=1, ikuns=1, vnmvg=1.89, vmmvg=1 - 1 / 1.89, kpar=1 - 1 / 1.89)),
    (kolvat.Soil.brooks_corey, dict(ksat=7.2e-7, ths=0.453, thr=0.041, alpha=1 / 0.1466,
                                    lam=0.322, isat=2, xsat=0.7),
     dict(iswcc=2, ikuns=2, vnmvg=0.322, kpar=3 + 2 / 0.322, hcg=1 / 0.1466,
          hae=1 / (1 / 0.1466), isat=2, xsat=0.7)),
    (kolvat.Soil.gardner, dict(ksat=2e-6, ths=0.43, thr=0.078, alpha=3.6, n=1.56, kpar=2.5,
                               psif=0.1),
     dict(iswcc=1, ikuns=3, kpar=2.5, psif=0.1)),
])
def test_built_text_reads_back_to_the_values_in_both_readers(build, values, curve, tmp_path,
                                                            kolvat_exe):
    soil = build(**values)
    read = soil.parameters
    for name, value in {**values, **curve}.items():
        key = {"n": "vnmvg", "lam": "vnmvg", "m": "vmmvg"}.get(name, name)
        assert read[key] == value, name
    # The executable, given the text as kolvat.iso, prints what the run prints.
    (tmp_path / "kolvat.iso").write_text(soil.to_text())
    report, status = run_executable(kolvat_exe, tmp_path, 1.5, 5e-6)
    assert status == 0 and kolvat.run(soil, 1.5, 5e-6).report() == report


def test_every_double_survives_the_text():
    values = np.random.default_rng(14).lognormal(0.0, 30.0, size=300)
    for value in values:
        soil = kolvat.Soil.gardner(ksat=value, ths=0.4, thr=0.05, alpha=value, n=1.5, kpar=value)
        read = soil.parameters
        assert (read["ksat"], read["alpha"], read["kpar"]) == (value, value, value)


def test_names_and_paths(tmp_path):
    assert kolvat.Soil.from_file(EXAMPLES / "sand").name == "sand"
    assert kolvat.Soil.from_file(EXAMPLES / "sand" / "kolvat.iso").name == "sand"
    other = tmp_path / "wet.iso"
    other.write_bytes((EXAMPLES / "sand" / "kolvat.iso").read_bytes())
    assert kolvat.Soil.from_file(other).name == "wet"
    assert kolvat.Soil.from_text(other.read_text(), name="w").parameters["ksat"] == \
        kolvat.Soil.from_file(other).parameters["ksat"]


@pytest.mark.parametrize("make, status, in_diagnostic", [
    (lambda d: kolvat.Soil.from_file(d / "none.iso"), 29, "none.iso"),
    (lambda d: kolvat.Soil.from_file(d), 39, ""),
    (lambda d: kolvat.Soil.from_text("1e-6 0.1 abc\n"), 59, "kolvat.iso"),
    (lambda d: kolvat.Soil.from_text("1e-6 0.1 0.4 0 0 0\n1.5\n1 0.05 2 1.5 0.3\n1 0.3\n"),
     24, "kolvat.iso"),
])
def test_files_that_do_not_read(tmp_path, make, status, in_diagnostic):
    with pytest.raises(kolvat.ParameterFileError) as error:
        make(tmp_path)
    assert error.value.status == status and in_diagnostic in error.value.diagnostic
