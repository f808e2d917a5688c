#!/usr/bin/env bash
# Redraws the README's picture of a run: the shipped loam, water table at
# 1.5 m, rain of 5e-6 m/s, drawn by kolvat-plot from kolvat's report; and
# docs/storms.md's worked example, by python/tools/draw_storm_example.py.
#
# Usage: docs/images/regenerate.sh [BUILD_DIR]   (default build/dev, a build
# with the Python module, e.g. from `cmake --workflow --preset test`)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/dev}" && pwd)"
[ -x "$build/kolvat" ] || { echo "regenerate.sh: no kolvat in $build" >&2; exit 1; }
[ -x "$build/python/kolvat-plot" ] || {
  echo "regenerate.sh: no Python module in $build (KOLVAT_BUILD_PYTHON)" >&2; exit 1; }

cd "$root/examples/loam"
"$build/kolvat" 1.5 5e-6 |
  PYTHONPATH="$build/python" "$build/python/kolvat-plot" \
    --label loam --dpi 110 -o "$root/docs/images/loam.png"
echo "wrote docs/images/loam.png"

# The interpreter the build's module is for: kolvat-plot's.
python="$(head -1 "$build/python/kolvat-plot" | cut -c3-)"
PYTHONPATH="$build/python" MPLBACKEND=Agg "$python" \
  "$root/python/tools/draw_storm_example.py" "$root/docs/images/storm-example.png"
