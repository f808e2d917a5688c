"""cmake --install: the package lands in PREFIX/lib/pythonX.Y/site-packages
and imports from there; kolvat-plot runs from PREFIX/bin."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import EXAMPLES

BUILD_DIR = os.environ.get("KOLVAT_BUILD_DIR")
CMAKE = os.environ.get("KOLVAT_CMAKE", "cmake")

pytestmark = pytest.mark.skipif(not BUILD_DIR, reason="KOLVAT_BUILD_DIR is not set (run through CTest)")


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    prefix = tmp_path_factory.mktemp("prefix")
    done = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", str(prefix)],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return prefix


def _clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(MPLBACKEND="Agg", **extra)
    return env


def test_installed_package_gives_the_executables_report(prefix):
    site = prefix / "lib" / f"python{sys.version_info[0]}.{sys.version_info[1]}" / "site-packages"
    assert (site / "kolvat" / "__init__.py").is_file()
    script = ("import kolvat; print(kolvat.__file__); print(kolvat.Soil.example('loam').path); "
              "print(kolvat.run(kolvat.Soil.from_file('kolvat.iso'), 1.5, 5e-6).report(), end='')")
    child = subprocess.run([sys.executable, "-c", script], cwd=EXAMPLES / "loam",
                           env=_clean_env(PYTHONPATH=str(site)), capture_output=True, timeout=60)
    assert child.returncode == 0, child.stderr
    where, example, report = child.stdout.split(b"\n", 2)
    assert Path(where.decode()).resolve().is_relative_to(prefix.resolve())
    # The shipped soils are found in the installed package.
    assert Path(example.decode()).resolve() == (site / "kolvat" / "soils" / "loam" / "kolvat.iso").resolve()
    expected = subprocess.run([str(prefix / "bin" / "kolvat"), "1.5", "5e-6"], cwd=EXAMPLES / "loam",
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=60).stdout
    assert report == expected


def test_installed_plot_command_reads_a_piped_report(prefix, tmp_path):
    out = tmp_path / "loam.png"
    pipe = subprocess.run(f"'{prefix}/bin/kolvat' 1.5 5e-6 | '{prefix}/bin/kolvat-plot' -o '{out}'",
                          shell=True, cwd=EXAMPLES / "loam", env=_clean_env(),
                          capture_output=True, timeout=120)
    assert pipe.returncode == 0, pipe.stderr
    assert out.read_bytes()[:4] == b"\x89PNG"


def test_installed_batch_tool_takes_shipped_soils_from_its_prefix(prefix, tmp_path):
    batch = prefix / "bin" / "kolvat-batch"
    if not batch.exists():
        pytest.skip("kolvat-batch is not in this build")
    pytest.importorskip("kolvat._kolvat")
    import kolvat

    # The installed copy, changed, is the one example:loam names.
    installed = prefix / "share" / "kolvat" / "examples" / "loam" / "kolvat.iso"
    changed = installed.read_text().replace("2.888888888888889e-6", "5e-6", 1)
    assert changed != installed.read_text()
    installed.write_text(changed)
    (tmp_path / "m.csv").write_text("id,soil,wtd,rain,setim\na,example:loam,1.5,5e-6,\n")
    done = subprocess.run([str(batch), "run", str(tmp_path / "m.csv"), "--out", str(tmp_path / "o"),
                           "--quiet"], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    runs, _ = kolvat.read_tables(tmp_path / "o", pandas=False)
    assert runs["tw_s"][0] == kolvat.run(kolvat.Soil.from_text(changed), 1.5, 5e-6).summary["tw_s"]


def _project_version():
    """CMake's project version, as the build was configured with it."""
    cache = (Path(BUILD_DIR) / "CMakeCache.txt").read_text()
    return next(line.split("=", 1)[1] for line in cache.splitlines()
                if line.startswith("CMAKE_PROJECT_VERSION:"))


def test_every_installed_part_names_cmakes_version(prefix):
    import kolvat

    version = _project_version()
    assert kolvat.__version__ == version  # the build tree's package
    site = prefix / "lib" / f"python{sys.version_info[0]}.{sys.version_info[1]}" / "site-packages"
    child = subprocess.run([sys.executable, "-c", "import kolvat; print(kolvat.__version__)"],
                           env=_clean_env(PYTHONPATH=str(site)), capture_output=True, text=True,
                           timeout=60)
    assert child.stdout == version + "\n", child.stderr
    for page, title in (("kolvat.1", "KOLVAT"), ("kolvat-batch.1", "KOLVAT-BATCH")):
        first_line = (prefix / "share" / "man" / "man1" / page).read_text().splitlines()[0]
        assert first_line == f'.TH {title} 1 "2026" "kolvat {version}" "User Commands"'
    batch = prefix / "bin" / "kolvat-batch"
    if batch.exists():
        done = subprocess.run([str(batch), "--version"], capture_output=True, text=True, timeout=60)
        assert done.stdout == f"kolvat-batch {version}\n"
