#!/usr/bin/env bash
# The Python package as Python users install it: pip, in a fresh virtual
# environment that sees the system's numpy and matplotlib, builds the
# extension for the environment's interpreter with the project's CMake; the
# installed package then gives a table run whose report is kolvat's, byte for
# byte, and its kolvat-plot draws it. Installs python3-venv,
# python3-setuptools and python3-wheel when missing. Run after the test
# workflow, whose build/dev/kolvat is the reference.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

missing=()
/usr/bin/python3 -c "import ensurepip" 2>/dev/null || missing+=(python3-venv)
/usr/bin/python3 -c "import setuptools" 2>/dev/null || missing+=(python3-setuptools)
/usr/bin/python3 -c "import wheel" 2>/dev/null || missing+=(python3-wheel)
if [ ${#missing[@]} -gt 0 ]; then
  echo "pip-install: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
kolvat=$root/build/dev/kolvat
[ -x "$kolvat" ] || { echo "pip-install: no $kolvat (run cmake --workflow --preset test first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
unset PYTHONPATH
"$work/venv/bin/pip" install --quiet --no-build-isolation "$root"

cd "$work"
"$work/venv/bin/python" - "$root/examples/loam" > installed.txt <<'PYTHON'
import sys
from pathlib import Path

import kolvat

# The package is the environment's, not the source tree's.
assert Path(kolvat.__file__).is_relative_to(sys.prefix), kolvat.__file__
assert kolvat.Soil.example("loam").to_bytes() == (Path(sys.argv[1]) / "kolvat.iso").read_bytes()
print(kolvat.run(kolvat.Soil.example("loam"), 1.5, 5e-6).report(), end="")
PYTHON
(cd "$root/examples/loam" && "$kolvat" 1.5 5e-6 </dev/null) > kolvat.txt
cmp kolvat.txt installed.txt
MPLBACKEND=Agg "$work/venv/bin/kolvat-plot" kolvat.txt -o loam.png
[ "$(head -c 4 loam.png | od -An -c | tr -d ' ')" = "211PNG" ]
echo "pip-install: the installed package's report is kolvat's; kolvat-plot drew it"
