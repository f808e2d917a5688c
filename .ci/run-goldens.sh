#!/usr/bin/env bash
# The golden cases of tests/golden/cases.tsv whose standard input is the
# null device, run with a kolvat executable that the golden test program is
# not built for (a cross build run under an emulator), compared byte for
# byte with the expected outputs and statuses:
#
#   .ci/run-goldens.sh KOLVAT [EMULATOR ARGS...]
#
# e.g. .ci/run-goldens.sh build/aarch64/kolvat qemu-aarch64-static -L /usr/aarch64-linux-gnu
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exe=$(realpath "$1")
shift
emulator=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
failed=0
while IFS=$'\t' read -r name soil args input status _stderr; do
  [[ -z $name || $name == \#* || $name == name ]] && continue
  [[ $input == null ]] || continue
  dir=$work/$name
  mkdir -p "$dir"
  if [[ $soil != - ]]; then
    if [[ -d $root/$soil ]]; then mkdir "$dir/kolvat.iso"; else cp "$root/$soil" "$dir/kolvat.iso"; fi
  fi
  [[ $args == - ]] && args=""
  # shellcheck disable=SC2086  # the argument list is split on purpose
  got=0
  (cd "$dir" && "${emulator[@]}" "$exe" $args </dev/null >"$work/$name.out" 2>"$work/$name.err") || got=$?
  cases=$((cases + 1))
  if ! cmp -s "$work/$name.out" "$root/tests/golden/expected/$name.out" || [[ $got != "$status" ]]; then
    echo "run-goldens: $name differs (status $got, expected $status):" >&2
    diff "$root/tests/golden/expected/$name.out" "$work/$name.out" | head -10 | sed 's/^/    /' >&2 || true
    failed=$((failed + 1))
  fi
done <"$root/tests/golden/cases.tsv"
echo "run-goldens: $((cases - failed)) of $cases cases identical"
[[ $failed == 0 ]]
