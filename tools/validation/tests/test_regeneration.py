"""The stored reference regenerates within its stated tolerances, with its
verification: F and tp within REGENERATION_TOLERANCE, each check's changes
within STATUS_MARGIN and every status of the same kind. Slow (some twenty
minutes on 4 processes): run with KOLVAT_SLOW_TESTS=1, as
`KOLVAT_SLOW_TESTS=1 ctest --test-dir build/dev -L slow`."""

import os
import subprocess
import sys

import pytest

from conftest import TOOLS

pytestmark = pytest.mark.skipif(os.environ.get("KOLVAT_SLOW_TESTS") != "1",
                                reason="slow: set KOLVAT_SLOW_TESTS=1")


def test_the_stored_reference_regenerates():
    pytest.importorskip("scipy")
    done = subprocess.run([sys.executable, str(TOOLS / "generate_reference.py"),
                           "--jobs", "4",
                           "--check", str(TOOLS / "reference.csv")],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr[-4000:]
