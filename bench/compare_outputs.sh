#!/usr/bin/env bash
# Runs two kolvat executables on every shipped example soil and compares what
# they print byte for byte: standard output, standard error and exit status.
# Each run uses a private copy of the soil's kolvat.iso, so nothing is written
# into examples/.
#
#   bench/compare_outputs.sh OLD_KOLVAT NEW_KOLVAT [SOILS]
#
# SOILS is a folder of soil folders, each with its kolvat.iso (default the
# shipped examples; bench/random_soils.py writes others).
#
# The argument sets cover the three phases and both table modes: the table
# under rain (1.5 5e-6), the table ponded from the start (1.5 0), single
# times before ponding, while ponded and after the front has arrived, and
# two more tables with other water tables and rains (some soils do not pond
# under 2e-6 m/s).
set -euo pipefail

if [[ $# -ne 2 && $# -ne 3 ]]; then
  echo "usage: $0 OLD_KOLVAT NEW_KOLVAT [SOILS]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
examples=$(cd "${3:-$(dirname "$0")/../examples}" && pwd)

argument_sets=(
  "1.5 5e-6"
  "1.5 0"
  "1.5 5e-6 600"
  "1.5 5e-6 36000"
  "1.5 5e-6 400000"
  "1.5 0 36000"
  "0.8 1e-5"
  "3 2e-6"
  "1 1e-5 5000"
  "2 3e-6"
  "-1.5 5e-6"
  "0.3 0"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_into() {  # exe dir args... ; leaves out, err and status in dir
  local exe=$1 dir=$2
  shift 2
  local status=0
  (cd "$dir" && "$exe" "$@" </dev/null >out 2>err) || status=$?
  echo "$status" >"$dir/status"
}

runs=0
differences=0
for soil_dir in "$examples"/*/; do
  soil=$(basename "$soil_dir")
  [[ -f "$soil_dir/kolvat.iso" ]] || continue
  for args in "${argument_sets[@]}"; do
    for side in old new; do
      mkdir -p "$work/$side"
      cp "$soil_dir/kolvat.iso" "$work/$side/"
    done
    # shellcheck disable=SC2086  # the argument set is split on purpose
    run_into "$old" "$work/old" $args
    # shellcheck disable=SC2086
    run_into "$new" "$work/new" $args
    runs=$((runs + 1))
    for file in out err status; do
      if ! cmp -s "$work/old/$file" "$work/new/$file"; then
        echo "DIFFERENT: $soil, kolvat $args, $file"
        differences=$((differences + 1))
      fi
    done
  done
done

echo "$runs runs compared, $differences differences"
[[ $differences -eq 0 ]]
