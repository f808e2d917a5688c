"""kolvat.Soil: parameter files read by the program's reader, and built
from curves to text that reads back to the same numbers."""

import os
import socket
import subprocess
import sys

import numpy as np
import pytest

from conftest import EXAMPLES, SHIPPED_SOILS, run_executable

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

LOAM = dict(saturated_conductivity=2.888888888888889e-6, green_ampt_suction_head=0.0889,
            saturated_water_content=0.43, residual_water_content=0.078, alpha=3.6, n=1.56,
            m=0.358974358974359)


def test_named_values_give_the_shipped_file():
    soil = kolvat.Soil.van_genuchten(**LOAM, name="loam")
    assert soil.to_text() == (EXAMPLES / "loam" / "kolvat.iso").read_text()
    assert soil == kolvat.Soil.from_file(EXAMPLES / "loam")


def test_a_shipped_file_reads_into_its_curves():
    soil = kolvat.Soil.from_file(EXAMPLES / "brooks-corey-loam")
    assert isinstance(soil.retention, kolvat.BrooksCorey)
    assert isinstance(soil.conductivity, kolvat.PowerLaw)
    assert soil.retention.air_entry_head == 0.1115
    assert soil.saturated_rate == kolvat.SaturatedRate("water_table_depth", 1.0)
    assert soil.has_water_table and set(soil.parameters) == {
        "saturated_conductivity", "saturated_water_content", "green_ampt_suction_head",
        "retention", "conductivity", "saturated_rate", "has_water_table"}


@pytest.mark.parametrize("build, values, curves", [
    (kolvat.Soil.van_genuchten,
     dict(saturated_conductivity=1 / 3 * 1e-5, saturated_water_content=0.41,
          residual_water_content=0.065, alpha=7.5, n=1.89),
     (kolvat.VanGenuchten(0.065, 7.5, 1.89, 1 - 1 / 1.89), kolvat.Mualem(1 - 1 / 1.89))),
    (kolvat.Soil.brooks_corey,
     dict(saturated_conductivity=7.2e-7, saturated_water_content=0.453,
          residual_water_content=0.041, alpha=1 / 0.1466, pore_size_index=0.322,
          saturated_rate=kolvat.SaturatedRate("saturated_conductivity", 0.7)),
     (kolvat.BrooksCorey(0.041, 1 / 0.1466, 0.322, 1 / (1 / 0.1466)),
      kolvat.PowerLaw(3 + 2 / 0.322))),
    (kolvat.Soil.gardner,
     dict(saturated_conductivity=2e-6, saturated_water_content=0.43,
          residual_water_content=0.078, alpha=3.6, n=1.56, gardner_alpha=2.5,
          green_ampt_suction_head=0.1),
     (kolvat.VanGenuchten(0.078, 3.6, 1.56), kolvat.GardnerExponential(2.5))),
])
def test_built_text_reads_back_to_the_values_in_both_readers(build, values, curves, tmp_path,
                                                            kolvat_exe):
    soil = build(**values)
    assert (soil.retention, soil.conductivity) == curves
    for name, value in values.items():
        if hasattr(soil, name):
            assert getattr(soil, name) == value, name
    # The executable, given the text as kolvat.iso, prints what the run prints.
    (tmp_path / "kolvat.iso").write_text(soil.to_text())
    report, status = run_executable(kolvat_exe, tmp_path, 1.5, 5e-6)
    assert status == 0 and kolvat.run(soil, 1.5, 5e-6).report() == report


def test_the_air_entry_head_of_a_van_genuchten_curve_needs_the_power_law():
    retention = kolvat.VanGenuchten(0.05, 2.0, 1.5, air_entry_head=0.2)
    soil = kolvat.Soil.from_curves(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                   retention=retention, conductivity=kolvat.PowerLaw(7.0))
    assert soil.retention == retention
    with pytest.raises(ValueError, match="only with the power-law"):
        kolvat.Soil.from_curves(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                retention=retention, conductivity=kolvat.Mualem(0.3))
    with pytest.raises(ValueError, match="no record for the conductivity curve"):
        kolvat.Soil.from_curves(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                retention=kolvat.VanGenuchten(0.05, 2.0, 1.5),
                                conductivity=kolvat.GardnerRational(0.5, 2.0))
    with pytest.raises(ValueError, match="rule must be one of"):
        kolvat.SaturatedRate("ksat")


def test_every_double_survives_the_text():
    values = np.random.default_rng(14).lognormal(0.0, 30.0, size=300)
    for value in values:
        soil = kolvat.Soil.gardner(saturated_conductivity=value, saturated_water_content=0.4,
                                   residual_water_content=0.05, alpha=value, n=1.5,
                                   gardner_alpha=value)
        assert (soil.saturated_conductivity, soil.retention.alpha, soil.conductivity.alpha) == \
            (value, value, value)


def test_names_and_paths(tmp_path):
    assert kolvat.Soil.from_file(EXAMPLES / "sand").name == "sand"
    assert kolvat.Soil.from_file(EXAMPLES / "sand" / "kolvat.iso").name == "sand"
    other = tmp_path / "wet.iso"
    other.write_bytes((EXAMPLES / "sand" / "kolvat.iso").read_bytes())
    assert kolvat.Soil.from_file(other).name == "wet"
    assert kolvat.Soil.from_text(other.read_text(), name="w").parameters == \
        kolvat.Soil.from_file(other).parameters


def test_a_file_without_curves():
    soil = kolvat.Soil.from_text("1e-6 0.1 0.4 0 0 0\n")
    assert (soil.retention, soil.conductivity, soil.has_water_table) == (None, None, False)
    assert soil.saturated_rate == kolvat.SaturatedRate()


def _folder_whose_file_is_a_folder(d):
    (d / "kolvat.iso").mkdir()
    return d


def _file_over_a_mebibyte(d):
    big = d / "big.iso"
    big.write_bytes((EXAMPLES / "loam" / "kolvat.iso").read_bytes() + b" " * (1 << 21))
    return big


@pytest.mark.parametrize("path, status, in_diagnostic", [
    # A missing file's diagnostic goes on with the folder it was looked for in.
    (lambda d: d / "none.iso", 29,
     "file not found, unit 7, file {d}/none.iso\nkolvat: none.iso was looked for in {d}"),
    (lambda d: d / "loam" / "kolvat.iso", 29,
     "kolvat: kolvat.iso was looked for in {d}/loam, which does not exist"),
    # A folder without kolvat.iso: the code kolvat and kolvat-batch give.
    (lambda d: d, 29, "file not found, unit 7, file {d}/kolvat.iso"),
    (_folder_whose_file_is_a_folder, 39, "error during read, unit 7, file {d}/kolvat.iso"),
    (_file_over_a_mebibyte, 39, "file {d}/big.iso: a file of 2097264 bytes, more than the 1048576"),
])
def test_files_that_do_not_read(tmp_path, path, status, in_diagnostic):
    with pytest.raises(kolvat.ParameterFileError) as error:
        kolvat.Soil.from_file(path(tmp_path))
    assert error.value.status == status
    assert in_diagnostic.format(d=tmp_path) in error.value.diagnostic


@pytest.mark.parametrize("text, status", [
    ("1e-6 0.1 abc\n", 59),
    ("1e-6 0.1 0.4 0 0 0\n1.5\n1 0.05 2 1.5 0.3\n1 0.3\n", 24),
])
def test_texts_that_do_not_read(text, status):
    with pytest.raises(kolvat.ParameterFileError) as error:
        kolvat.Soil.from_text(text)
    assert error.value.status == status and "kolvat.iso" in error.value.diagnostic


@pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="needs FIFOs")
def test_a_fifo_or_a_device_is_refused_at_once(tmp_path, python_env):
    # In a child, so that a read that waits fails the test by its timeout.
    fifo = tmp_path / "fifo.iso"
    os.mkfifo(fifo)
    linked = tmp_path / "zero"
    linked.mkdir()
    (linked / "kolvat.iso").symlink_to("/dev/zero")
    script = ("import sys, kolvat\n"
              "for path in sys.argv[1:]:\n"
              "    try:\n"
              "        kolvat.Soil.from_file(path)\n"
              "    except kolvat.ParameterFileError as error:\n"
              "        print(error.diagnostic)\n")
    child = subprocess.run([sys.executable, "-c", script, str(fifo), "/dev/zero", str(linked)],
                           env=python_env, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=60)
    assert child.returncode == 0, child.stderr
    assert child.stdout.splitlines() == [
        f"kolvat: severe (39): error during read, unit 7, file {path}: {kind}, not a regular file"
        for path, kind in ((fifo, "a FIFO"), ("/dev/zero", "a character device"),
                           (linked / "kolvat.iso", "a character device"))]


@pytest.mark.parametrize("make, message", [
    (lambda: kolvat.Soil.from_text(123), r"text must be a str or bytes, not 123 \(int\)"),
    (lambda: kolvat.Soil.from_text("1e-6 0.1 0.4 0 0 0\n", name=7), "name must be a str"),
    (lambda: kolvat.Soil.van_genuchten(**dict(LOAM, saturated_conductivity=True)),
     r"saturated_conductivity must be a real number, not True \(bool\)"),
    (lambda: kolvat.Soil.van_genuchten(**dict(LOAM, alpha="3.6")),
     r"VanGenuchten.alpha must be a real number, not '3.6' \(str\)"),
    (lambda: kolvat.Soil.brooks_corey(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                      residual_water_content=0.05, alpha=4.0,
                                      pore_size_index="0.5"), "pore_size_index"),
    (lambda: kolvat.Mualem(None), r"Mualem.m must be a real number, not None"),
    (lambda: kolvat.PowerLaw(np.bool_(True)), "PowerLaw.exponent"),
    # The option code given for the rule's name is never taken as 2.
    (lambda: kolvat.SaturatedRate(2.7), r"rule must be one of .*, not 2.7 \(float\)"),
    (lambda: kolvat.SaturatedRate(divisor="1"), "SaturatedRate.divisor"),
])
def test_type_mix_ups_are_refused(make, message):
    with pytest.raises(TypeError, match=message):
        make()


def test_real_numbers_of_any_kind_make_the_same_soil():
    given = kolvat.Soil.van_genuchten(**{k: np.float64(v) for k, v in LOAM.items()})
    retention = kolvat.VanGenuchten(np.float32(0.5), np.int64(3), 2)
    assert given == kolvat.Soil.van_genuchten(**LOAM)
    assert [type(v) for v in vars(retention).values()] == [float] * 5


def test_shipped_soils_by_name_are_the_examples(report_of):
    sources = kolvat.Soil.examples()
    assert list(sources) == SHIPPED_SOILS
    for name in SHIPPED_SOILS:
        soil = kolvat.Soil.example(name)
        assert (soil.name, soil.to_bytes()) == (name, (EXAMPLES / name / "kolvat.iso").read_bytes())
        assert sources[name] == (EXAMPLES / name / "README.md").read_text().strip()
    assert sources["loam"].startswith("Loam: van Genuchten retention and Mualem conductivity "
                                      "from Carsel and Parrish (1988)")
    # As a batch manifest names them.
    assert kolvat.run("example:sand", 1.5, 5e-6).report() == report_of("sand", 1.5, 5e-6)


@pytest.mark.parametrize("name, error, message", [
    ("lome", ValueError, r"no shipped soil is called 'lome'; did you mean loam\? \(the shipped "
                         r"soils: brooks-corey-clay, "),
    ("", ValueError, "no shipped soil is called ''"),
    ("../loam", ValueError, "no shipped soil"),
    (3, TypeError, "a soil's name is a str"),
])
def test_an_unknown_shipped_soil(name, error, message):
    with pytest.raises(error, match=message):
        kolvat.Soil.example(name)


def test_cr_only_line_ends_read_as_the_lines_they_are():
    lf = (EXAMPLES / "loam" / "kolvat.iso").read_text()
    cr = kolvat.Soil.from_text(lf.replace("\n", "\r"))
    assert cr.has_water_table and cr.parameters == kolvat.Soil.from_text(lf).parameters


@pytest.mark.skipif(not hasattr(socket, "AF_UNIX"), reason="needs Unix sockets")
def test_a_socket_is_refused_with_its_reason(tmp_path):
    path = tmp_path / "kolvat.iso"
    with socket.socket(socket.AF_UNIX) as server:
        server.bind(str(path))
        with pytest.raises(kolvat.ParameterFileError) as error:
            kolvat.Soil.from_file(path)
    assert error.value.status == 39
    assert error.value.diagnostic.endswith(f"file {path}: a socket, not a regular file")
