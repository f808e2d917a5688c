"""The host's floating-point mode is left as it was: runs flush subnormals
to zero for their own span only."""

import platform
import subprocess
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
    # A subnormal ksat, which the run's mode reads as 0: made unchecked.
    lambda: kolvat.Soil.from_text("1e-310 0.1 0.4 0 0 0\n", check=False),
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


# A host that rounds upward, or traps on invalid operations, set through the
# C library as ctypes users do. Each runs in a child interpreter: a trap
# would end the process, and the rounding would reach the interpreter's own
# arithmetic.
HOST_MODE = r"""
import ctypes, ctypes.util, sys
import kolvat
libm = ctypes.CDLL(ctypes.util.find_library("m"))
FE_UPWARD, FE_INVALID = 0x800, 0x01
if sys.argv[1] == "upward":
    assert libm.fesetround(FE_UPWARD) == 0
    sys.stdout.write(kolvat.run(sys.argv[2], 1.5, 5e-6).report())
    assert libm.fegetround() == FE_UPWARD, "the host's rounding is back"
else:
    libm.feenableexcept(FE_INVALID)
    run = kolvat.run(sys.argv[2], 0.0, 5e-6)
    assert libm.fegetexcept() & FE_INVALID, "the host's trap is back"
    sys.stdout.write(run.status)
"""


@pytest.mark.skipif(not sys.platform.startswith("linux") or platform.machine() != "x86_64",
                    reason="the constants are glibc's on x86-64")
@pytest.mark.parametrize("host, expected", [
    ("upward", lambda report_of: report_of("loam", 1.5, 5e-6)),
    ("trap-invalid", lambda report_of: "ok"),
])
def test_the_hosts_rounding_and_traps_do_not_reach_a_run(host, expected, report_of):
    done = subprocess.run([sys.executable, "-c", HOST_MODE, host, str(EXAMPLES / "loam")],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout == expected(report_of)
