#!/usr/bin/env bash
# The cost of kolvat on the loam example, as whole processes:
#
#   bench/profile.sh [KOLVAT]       (default: build/bench/kolvat)
#
# 1. Wall time, the median of repeated runs, of: the usage text (the process
#    starting and stopping, no computation), a single time (10 h, ponded),
#    and the two tables, under rain (1.5 5e-6) and ponded from the start
#    (1.5 0).
# 2. Under valgrind --tool=callgrind, whose instruction counts repeat exactly
#    from run to run on a busy machine: the instructions executed by each of
#    those runs, the share of them inside pow and exp (the engine's own, or
#    a C library's with log and sqrt in an older build), and the number of
#    conductivity evaluations.
#
# Conductivity evaluations are counted without touching the program: the
# loam has Mualem conductivity, each of whose evaluations makes exactly one
# call of pow(1 - p, m), saturated or not, and at most one more from
# another line of the formula (pow(Se, 1 / m), skipped where Se = 1 is
# known). So the count is the largest of callgrind's call counts of pow by
# source line of src/soil/mualem.hpp (relative_conductivity.hpp in builds
# before the curves had a file each). Where the integrals
# evaluate the curve stage by stage, that line is the integrals' stage; the
# handful of single evaluations (the derivative of the ponding equation) are
# on the line of the one-head formula and not in the count. Lines
# of a call site need the debug information of the bench preset's build (-g
# does not change the generated code); they are taken from the profiled
# program itself, so an older build can be profiled with this script too.
#
# Needs bash 5 (EPOCHREALTIME), valgrind and python3. Runs in a temporary
# directory with a copy of examples/loam/kolvat.iso.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
kolvat=$(realpath "${1:-$source_dir/build/bench/kolvat}")
timing_runs=${TIMING_RUNS:-101}
table_timing_runs=${TABLE_TIMING_RUNS:-11}
single_args=(1.5 5e-6 36000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/loam/kolvat.iso" "$work/"
cd "$work"

# Median wall time in milliseconds of `kolvat ARGS...`, run N times.
median_ms() {
  local n=$1
  shift
  local times=() start end
  for ((i = 0; i < n; i++)); do
    start=$EPOCHREALTIME
    "$kolvat" "$@" </dev/null >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    times+=($((${end/./} - ${start/./})))
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1000 }'
}

# callgrind figures of `kolvat ARGS...` as key=value lines.
callgrind_figures() {
  local out=$work/callgrind.out
  valgrind --tool=callgrind --callgrind-out-file="$out" "$kolvat" "$@" \
    </dev/null >/dev/null 2>"$work/valgrind.log"
  python3 "$source_dir/bench/callgrind_summary.py" "$out"
}

figure() {  # key, figures
  sed -n "s/^$1=//p" <<<"$2"
}

# The largest count of pow calls from one line of mualem.hpp (the Mualem curve
# of the loam).
conductivity_evaluations() {  # figures
  sed -En 's/^calls\.pow\.(mualem|relative_conductivity)\.hpp:[0-9]*=//p' <<<"$1" |
    sort -n | tail -n 1
}

echo "kolvat: $kolvat"
echo "example: examples/loam, water table 1.5 m"
echo
echo "Wall time, median of repeated whole-process runs (ms):"
printf '  %-28s %10s  (%d runs)\n' "usage text (start-up only)" "$(median_ms "$timing_runs")" \
  "$timing_runs"
printf '  %-28s %10s  (%d runs)\n' "single time: ${single_args[*]}" \
  "$(median_ms "$timing_runs" "${single_args[@]}")" "$timing_runs"
printf '  %-28s %10s  (%d runs)\n' "table: 1.5 5e-6" \
  "$(median_ms "$table_timing_runs" 1.5 5e-6)" "$table_timing_runs"
printf '  %-28s %10s  (%d runs)\n' "table: 1.5 0" "$(median_ms "$table_timing_runs" 1.5 0)" \
  "$table_timing_runs"
echo
echo "Executed instructions (callgrind):"
printf '  %-28s %14s %14s %8s %14s\n' "run" "instructions" "in pow/exp" "share %" "Kr evaluations"
for args in "" "${single_args[*]}" "1.5 5e-6" "1.5 0"; do
  # shellcheck disable=SC2086  # the argument set is split on purpose
  figures=$(callgrind_figures $args)
  label=${args:-"(usage text)"}
  evaluations=$(conductivity_evaluations "$figures")
  printf '  %-28s %14s %14s %8s %14s\n' "$label" "$(figure total_instructions "$figures")" \
    "$(figure libm_instructions "$figures")" "$(figure libm_share_percent "$figures")" \
    "${evaluations:-0}"
  if [[ $args == "1.5 5e-6" ]]; then table_figures=$figures; fi
done
echo
echo "Math-library functions of the table 1.5 5e-6 (instructions):"
sed -n 's/^libm_function\./  /p' <<<"$table_figures" | tr '=' ' '
echo
echo "Calls of the math library by call site, table 1.5 5e-6:"
sed -n 's/^calls\./  /p' <<<"$table_figures" | tr '=' ' '
