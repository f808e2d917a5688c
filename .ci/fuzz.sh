#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz) and runs each for a bounded time
# on its seeds in fuzz/corpus/. A crash, a hang, a sanitizer report or a leak
# stops the fuzzer with a non-zero status; the input that caused it is left in
# build/fuzz/findings/<target>/ and this script fails. Needs clang with its
# runtime libraries (clang, libclang-rt-dev; .ci/portable.sh installs them).
#
#   .ci/fuzz.sh [SECONDS_PER_TARGET]     default 20
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
targets=(parameter_file command_line run storm_file)

cmake --workflow --preset fuzz

for target in "${targets[@]}"; do
  exe=build/fuzz/fuzz/${target}_fuzzer
  # New inputs go to a working corpus in the build tree; the committed seeds
  # are only read.
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  log=build/fuzz/$target.log
  start=$SECONDS
  status=0
  # -timeout: one input running over 10 s is a hang. -max_len: parameter
  # files and command lines are short; 4 KiB leaves room for long records.
  "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/corpus/$target" </dev/null >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz: $target: ${runs:-?} inputs in $((SECONDS - start)) s, status $status"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target found a fault; the input is in $findings/" >&2
    exit 1
  fi
done
