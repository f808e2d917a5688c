"""Shared fixtures: the kolvat executable, the shipped examples, reports.

CTest passes KOLVAT_EXE (the executable) and KOLVAT_SOURCE_DIR (the source
tree); run by hand, the tests that need the executable are skipped without
KOLVAT_EXE.
"""

import os
import subprocess
import sys
from pathlib import Path

import pytest

os.environ.setdefault("MPLBACKEND", "Agg")

SOURCE_DIR = Path(os.environ.get("KOLVAT_SOURCE_DIR",
                                 Path(__file__).resolve().parents[2]))
try:
    import kolvat  # noqa: F401  (the build tree's, on PYTHONPATH under CTest)
except ImportError:
    # Run by hand from the source tree: the pure-Python parts, without the
    # engine, whose tests then skip.
    sys.path.insert(0, str(SOURCE_DIR / "python"))
EXAMPLES = SOURCE_DIR / "examples"
SHIPPED_SOILS = sorted(p.parent.name for p in EXAMPLES.glob("*/kolvat.iso"))


@pytest.fixture(scope="session")
def kolvat_exe():
    exe = os.environ.get("KOLVAT_EXE")
    if not exe:
        pytest.skip("KOLVAT_EXE is not set (run the suite through CTest)")
    return exe


def run_executable(exe, folder, *args):
    """Standard output and status of `kolvat ARGS` in `folder`; standard
    input is closed so that a pause can never wait."""
    done = subprocess.run([exe, *map(str, args)], cwd=folder, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)
    return done.stdout.decode("latin-1"), done.returncode


@pytest.fixture(scope="session")
def report_of(kolvat_exe):
    """report_of(soil, *args): kolvat's standard output for a shipped soil."""
    cache = {}

    def report(soil, *args):
        key = (soil,) + args
        if key not in cache:
            text, status = run_executable(kolvat_exe, EXAMPLES / soil, *args)
            assert status == 0, text
            cache[key] = text
        return cache[key]

    return report


@pytest.fixture(scope="session")
def python_env():
    """The environment for a child Python that imports this same package."""
    import kolvat

    env = dict(os.environ, MPLBACKEND="Agg")
    package_root = str(Path(kolvat.__file__).resolve().parents[1])
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [package_root, env.get("PYTHONPATH")]))
    return env
