#!/usr/bin/env bash
# The golden cases of tests/golden/cases.tsv whose standard input is the
# null device, run with a kolvat executable that the golden test program is
# not built for (a cross build run under an emulator), compared byte for
# byte with the expected outputs and statuses, as many at a time as there
# are cores:
#
#   .ci/run-goldens.sh KOLVAT [EMULATOR ARGS...]
#
# e.g. .ci/run-goldens.sh build/aarch64/kolvat qemu-aarch64-static -L /usr/aarch64-linux-gnu
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exe=$(realpath "$1")
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_case LINE EXE EMULATOR...: one line of cases.tsv; a file under
# $work/failed names the case when it differs.
run_case() {
  local line=$1 exe=$2
  shift 2
  local name soil args input status got=0
  IFS=$'\t' read -r name soil args input status _ <<<"$line"
  local dir=$work/$name
  mkdir -p "$dir/run"
  if [[ $soil != - ]]; then
    if [[ -d $root/$soil ]]; then mkdir "$dir/run/kolvat.iso"; else cp "$root/$soil" "$dir/run/kolvat.iso"; fi
  fi
  [[ $args == - ]] && args=""
  # shellcheck disable=SC2086  # the argument list is split on purpose
  (cd "$dir/run" && "$@" "$exe" $args </dev/null >"$dir/out" 2>"$dir/err") || got=$?
  if ! cmp -s "$dir/out" "$root/tests/golden/expected/$name.out" || [[ $got != "$status" ]]; then
    {
      echo "run-goldens: $name differs (status $got, expected $status):"
      diff "$root/tests/golden/expected/$name.out" "$dir/out" | head -10 | sed 's/^/    /' || true
    } >"$work/failed.$name"
  fi
}
export -f run_case
export root work

awk -F'\t' '!/^#/ && NF >= 6 && $1 != "name" && $4 == "null"' tests/golden/cases.tsv >"$work/cases"
xargs -d '\n' -P "$(nproc)" -I{} bash -c 'run_case "$@"' _ {} "$exe" "$@" <"$work/cases"
cases=$(wc -l <"$work/cases")
failed=0
for f in "$work"/failed.*; do
  [[ -e $f ]] || continue
  cat "$f" >&2
  failed=$((failed + 1))
done
echo "run-goldens: $((cases - failed)) of $cases cases identical"
[[ $failed == 0 ]]
