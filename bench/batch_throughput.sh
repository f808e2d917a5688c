#!/usr/bin/env bash
# Throughput of kolvat-batch against the shell way, xargs -P over kolvat
# (one process and one cd per run), side by side on the same machine, and
# their reports compared byte for byte:
#
#   1. 540 table runs: the 18 shipped soils x 3 water tables x 10 rains;
#   2. 10,000 single-time runs of one column (loam, 1.5 m, 5e-6 m/s) at
#      10,000 times, which kolvat-batch runs from one shared summary.
#
#   3. the peak memory of kolvat-batch over 10,000 and 100,000 single-time
#      runs, which stays flat: the manifest is streamed.
#
#   bench/batch_throughput.sh [BUILD_DIR]     (default: build/release)
#
# BUILD_DIR holds kolvat and src/batch/kolvat-batch (cmake --workflow
# --preset release builds both); GNU time (Debian: time) measures memory. Prints a Markdown table for
# docs/performance.md. The rains avoid the pause of a missing bracket,
# which would stop a kolvat process for good.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(realpath "${1:-build/release}")
kolvat="$build/kolvat"
batch="$build/src/batch/kolvat-batch"
jobs=$(nproc)
work=$(mktemp -d /tmp/kolvat-throughput.XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
rate() { awk -v n="$1" -v s="$2" -v e="$3" 'BEGIN { printf "%.0f", n / (e - s) }'; }
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.2f", e - s }'; }

soils=()
for file in "$repo"/examples/*/kolvat.iso; do soils+=("$(dirname "$file")"); done

# The kolvat side: one line per run, "FOLDER ID WTD RAIN [SETIM]", each run
# a shell that changes to the soil's folder and starts kolvat there.
xargs_runs() {
  local list=$1 out=$2
  mkdir -p "$out"
  # shellcheck disable=SC2016 # expanded by the shell of each run
  KOLVAT="$kolvat" OUT="$out" xargs -P "$jobs" -L 1 \
    sh -c 'cd "$0" && exec "$KOLVAT" "$2" "$3" $4 >"$OUT/$1.txt" </dev/null' <"$list"
}

# The folder of each soil in the manifest, for the kolvat side.
run_list() {
  # No blank at a line's end: xargs -L would join the next line to it.
  awk -F, 'NR > 1 { print $2, $1, $3, $4 ($5 == "" ? "" : " " $5) }' "$1"
}

sweep() {
  local name=$1 manifest=$2
  local runs
  runs=$(($(wc -l <"$manifest") - 1))
  run_list "$manifest" >"$work/$name.list"

  local start middle end
  start=$(now)
  "$batch" run "$manifest" --out "$work/$name.batch" --jobs "$jobs" --reports --quiet
  middle=$(now)
  xargs_runs "$work/$name.list" "$work/$name.kolvat"
  end=$(now)

  diff -r -q "$work/$name.batch/reports" "$work/$name.kolvat" >/dev/null ||
    { echo "batch_throughput.sh: $name: reports differ from kolvat's" >&2; exit 1; }
  local batch_rate kolvat_rate
  batch_rate=$(rate "$runs" "$start" "$middle")
  kolvat_rate=$(rate "$runs" "$middle" "$end")
  printf '| %s | %d | %s s, %s runs/s | %s s, %s runs/s | %s x | identical |\n' "$name" "$runs" \
    "$(seconds "$start" "$middle")" "$batch_rate" "$(seconds "$middle" "$end")" "$kolvat_rate" \
    "$(awk -v b="$batch_rate" -v k="$kolvat_rate" 'BEGIN { printf "%.1f", b / k }')"
}

cd "$work"
"$batch" grid --soil "${soils[@]}" --wtd 0.5,1,1.5 \
  --rain 5e-7,1e-6,2e-6,5e-6,1e-5,2e-5,5e-5,1e-4,2e-4,5e-4 >tables.csv
times=$(seq -s, 10 10 100000)
"$batch" grid --soil "$repo/examples/loam" --wtd 1.5 --rain 5e-6 --setim "$times" >times.csv

echo "Machine: $(nproc) hardware threads, $(uname -sm); kolvat-batch --jobs $jobs, xargs -P $jobs."
echo
echo '| sweep | runs | kolvat-batch run | xargs -P over kolvat | ratio | reports |'
echo '|---|---|---|---|---|---|'
sweep "540 tables" tables.csv
sweep "10,000 single times" times.csv

# Peak memory (maximum resident set, GNU time) against the manifest's length.
peak_memory() {
  local runs=$1
  # Written here: so many times do not fit on a command line.
  seq 1 "$runs" | awk -v soil="$repo/examples/loam" \
    'BEGIN { print "id,soil,wtd,rain,setim" } { print "t" $1 "," soil ",1.5,5e-6," $1 }' \
    >"memory-$runs.csv"
  /usr/bin/time -f %M "$batch" run "memory-$runs.csv" --out "memory-$runs" --jobs "$jobs" \
    --quiet 2>&1 >/dev/null | tail -n 1
}
echo
echo '| single-time runs | peak resident memory of kolvat-batch run |'
echo '|---|---|'
for runs in 10000 100000; do
  printf '| %d | %s KiB |\n' "$runs" "$(peak_memory "$runs")"
done
