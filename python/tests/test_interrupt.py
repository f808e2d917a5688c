"""Ctrl-C during a long sweep: a real process, a real SIGINT."""

import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import EXAMPLES, SHIPPED_SOILS

pytest.importorskip("kolvat._kolvat")

CHILD = """
import sys, kolvat
soils = [kolvat.Soil.from_file(p) for p in sys.argv[1:]]
print("started", flush=True)
try:
    kolvat.sweep(soils * 1, wtd=[1.0, 1.5, 2.0, 2.5], rain=[1e-7 * k for k in range(1, 41)], jobs=2)
except KeyboardInterrupt:
    print("interrupted", flush=True)
else:
    print("finished", flush=True)
"""


@pytest.mark.skipif(os.name != "posix", reason="sends SIGINT")
def test_sigint_stops_a_sweep_with_keyboard_interrupt(python_env):
    soils = [str(EXAMPLES / name) for name in SHIPPED_SOILS]
    child = subprocess.Popen([sys.executable, "-c", CHILD, *soils], env=python_env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        assert child.stdout.readline() == b"started\n"
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=60)
        latency = time.monotonic() - sent
    finally:
        child.kill()
    assert (out, child.returncode) == (b"interrupted\n", 0), err
    print(f"sweep ended {latency:.3f} s after SIGINT")
