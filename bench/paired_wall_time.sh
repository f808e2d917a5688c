#!/usr/bin/env bash
# Wall time of two kolvat executables in paired runs on the same machine:
#
#   bench/paired_wall_time.sh OLD NEW [ROUNDS] [ARGS...]
#
# For every shipped example soil (or only those named in $SOILS), each round
# runs OLD and NEW once each with ARGS (default: 1.5 0, the table ponded from
# the start), in alternating order, so that both meet the same load on a
# shared machine. Prints per soil the median wall time of each (ms) and the
# median of the per-round ratios NEW / OLD. Needs bash 5 (EPOCHREALTIME).
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD NEW [ROUNDS] [ARGS...]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${3:-21}
shift $(($# >= 3 ? 3 : 2))
args=("$@")
[[ ${#args[@]} -gt 0 ]] || args=(1.5 0)
examples=$(cd "$(dirname "$0")/../examples" && pwd)
soils=${SOILS:-$(cd "$examples" && for d in */; do [[ -f $d/kolvat.iso ]] && echo "${d%/}"; done)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

elapsed_us() {  # exe: runs it in $work, prints microseconds
  local start end
  start=$EPOCHREALTIME
  "$1" "${args[@]}" </dev/null >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo $((${end/./} - ${start/./}))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-24s %10s %10s %8s   (kolvat %s, %d paired rounds)\n' soil "old ms" "new ms" ratio \
  "${args[*]}" "$rounds"
for soil in $soils; do
  cp "$examples/$soil/kolvat.iso" "$work/"
  cd "$work"
  "$old" "${args[@]}" </dev/null >/dev/null 2>&1 || true  # warm-up
  "$new" "${args[@]}" </dev/null >/dev/null 2>&1 || true
  : >old.t
  : >new.t
  : >ratio.t
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then
      o=$(elapsed_us "$old")
      n=$(elapsed_us "$new")
    else
      n=$(elapsed_us "$new")
      o=$(elapsed_us "$old")
    fi
    echo "$o" >>old.t
    echo "$n" >>new.t
    awk -v o="$o" -v n="$n" 'BEGIN { printf "%.6f\n", n / o }' >>ratio.t
  done
  printf '%-24s %10.2f %10.2f %8.3f\n' "$soil" "$(median <old.t | awk '{ print $1 / 1000 }')" \
    "$(median <new.t | awk '{ print $1 / 1000 }')" "$(median <ratio.t)"
  cd - >/dev/null
done
