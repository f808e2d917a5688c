"""The host's floating-point mode is left as it was: runs flush subnormals
to zero for their own span only."""

import sys
import threading

import pytest

from conftest import EXAMPLES

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

SMALLEST_NORMAL = sys.float_info.min


def _subnormals_survive():
    # A subnormal result (not flushed to zero) and a subnormal operand (not
    # read as zero), computed by the interpreter itself.
    half = SMALLEST_NORMAL / 2.0
    tiny = float.fromhex("0x0.0000000000001p-1022")
    return half > 0.0 and half * 2.0 == SMALLEST_NORMAL and tiny * 1.0 == tiny and tiny + tiny > tiny


@pytest.mark.parametrize("work", [
    lambda: kolvat.run(EXAMPLES / "loam", 1.5, 5e-6),
    lambda: kolvat.sweep([EXAMPLES / "clay"], wtd=[1.5], rain=[1e-6, 5e-6], jobs=2),
    lambda: kolvat.Soil.from_text("1e-310 0.1 0.4 0 0 0\n"),
    lambda: kolvat.run(EXAMPLES / "loam", "1.5", "1e-320"),
])
def test_subnormals_after_a_run_are_still_subnormal(work):
    assert _subnormals_survive()
    work()
    assert _subnormals_survive()


def test_a_run_on_another_thread_leaves_this_one_alone():
    done = threading.Event()
    thread = threading.Thread(target=lambda: (kolvat.run(EXAMPLES / "clay", 1.5, 5e-6), done.set()))
    thread.start()
    while not done.is_set():
        assert _subnormals_survive()
    thread.join()
