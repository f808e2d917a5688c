#!/usr/bin/env bash
# The Python package as Python users install it: pip, in a fresh virtual
# environment that sees the system's numpy and matplotlib, builds the
# extension and the executables for the environment's interpreter with the
# project's CMake; the installed package then gives a table run whose report
# is kolvat's, byte for byte, and its kolvat-plot draws it; the installed
# kolvat, kolvat-batch and man pages are the environment's, and
# kolvat-batch takes example:NAME from the environment's share/kolvat. An
# environment without numpy and wheel stops at once, naming their Debian
# packages. Installs python3-venv, python3-setuptools and python3-wheel
# when missing. Run after the test workflow, whose build/dev/kolvat is the
# reference.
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

# An interpreter without numpy or wheel (a bare environment: no system
# packages) is told at once what it lacks and where to get it.
# (Where the bare environment has no setuptools either, as from Python
# 3.12, pip stops before the build's own check: nothing to see.)
/usr/bin/python3 -m venv "$work/bare"
if "$work/bare/bin/python" -c "import setuptools" 2>/dev/null; then
  start=$SECONDS
  if "$work/bare/bin/pip" install --no-build-isolation "$root" > "$work/bare.txt" 2>&1; then
    echo "pip-install: a build without numpy and wheel succeeded" >&2; exit 1
  fi
  for needed in python3-numpy python3-wheel; do
    grep -q "$needed" "$work/bare.txt" || { cat "$work/bare.txt" >&2
      echo "pip-install: the failed build does not name $needed" >&2; exit 1; }
  done
  [ $((SECONDS - start)) -lt 30 ] || { echo "pip-install: the failed build did not stop at once" >&2; exit 1; }
fi

cd "$work"
# The version is CMake's project version, as the test build configured it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/dev/CMakeCache.txt")
"$work/venv/bin/python" - "$root/examples/loam" "$version" > installed.txt <<'PYTHON'
import importlib.metadata
import sys
from pathlib import Path

import kolvat

# The package is the environment's, not the source tree's.
assert Path(kolvat.__file__).is_relative_to(sys.prefix), kolvat.__file__
# Its version and its wheel's are CMake's.
assert kolvat.__version__ == importlib.metadata.version("kolvat") == sys.argv[2], \
    (kolvat.__version__, importlib.metadata.version("kolvat"), sys.argv[2])
assert kolvat.Soil.example("loam").to_bytes() == (Path(sys.argv[1]) / "kolvat.iso").read_bytes()
print(kolvat.run(kolvat.Soil.example("loam"), 1.5, 5e-6).report(), end="")
PYTHON
(cd "$root/examples/loam" && "$kolvat" 1.5 5e-6 </dev/null) > kolvat.txt
cmp kolvat.txt installed.txt
MPLBACKEND=Agg "$work/venv/bin/kolvat-plot" kolvat.txt -o loam.png
[ "$(head -c 4 loam.png | od -An -c | tr -d ' ')" = "211PNG" ]

# The executables and man pages are the environment's.
(cd "$root/examples/loam" && "$work/venv/bin/kolvat" 1.5 5e-6 </dev/null) > installed-kolvat.txt
cmp kolvat.txt installed-kolvat.txt
for page in kolvat kolvat-batch; do
  cmp "$work/venv/share/man/man1/$page.1" "$root/build/dev/man/$page.1"
done
if command -v man >/dev/null; then  # man finds them from PATH
  PATH="$work/venv/bin:$PATH" man -w kolvat-batch | grep -q "^$work/venv/share/man/man1/kolvat-batch.1"
fi
# example:loam is the environment's copy: changed there, the run changes.
installed="$work/venv/share/kolvat/examples/loam/kolvat.iso"
sed -i 's/2.888888888888889e-6/5e-6/' "$installed"
! cmp -s "$installed" "$root/examples/loam/kolvat.iso"
printf 'id,soil,wtd,rain,setim\na,example:loam,1.5,5e-6,\n' > m.csv
"$work/venv/bin/kolvat-batch" run m.csv --out out --quiet
"$work/venv/bin/python" - "$installed" <<'PYTHON'
import sys
import kolvat
runs, _ = kolvat.read_tables("out", pandas=False)
changed = kolvat.run(kolvat.Soil.from_file(sys.argv[1]), 1.5, 5e-6).summary["tw_s"]
assert runs["tw_s"][0] == changed, (runs["tw_s"][0], changed)
PYTHON
echo "pip-install: the installed package's report is kolvat's; kolvat-plot drew it;" \
  "kolvat, kolvat-batch and their man pages are installed; a bare interpreter is told what it lacks"
