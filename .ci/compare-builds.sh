#!/usr/bin/env bash
# Same answers everywhere: runs every shipped example with the g++ build
# (preset dev) and the clang build (preset clang) and fails unless standard
# output, standard error and exit status are byte-identical.
#
#   .ci/compare-builds.sh            g++ against clang
#   .ci/compare-builds.sh --windows  also the 32-bit Windows build under Wine
#
# Each example runs as a table under rain (1.5 5e-6), as a table with the
# surface ponded from the start (1.5 0), and at a single time in both cases.
#
# The Windows build writes CR LF line ends; with --windows its outputs are
# compared after CR LF is turned into LF, and any difference fails, as does
# an output that is not CR LF throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

with_windows=false
case "${1:-}" in
  --windows) with_windows=true ;;
  "") ;;
  *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
esac

runs=("1.5 5e-6" "1.5 0" "1.5 5e-6 3600" "1.5 0 3600")

build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target kolvat
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# collect LABEL COMMAND...: runs COMMAND with each argument list in each
# example folder, keeping stdout, stderr and exit status under $work/LABEL.
collect() {
  local label=$1
  shift
  local example name args tag out
  for example in "$root"/examples/*/; do
    [ -f "$example/kolvat.iso" ] || continue
    name=$(basename "$example")
    for args in "${runs[@]}"; do
      tag=${args// /_}
      out=$work/$label/$name
      mkdir -p "$out"
      # shellcheck disable=SC2086  # the argument list is split on purpose
      (cd "$example" && "$@" $args <"/dev/null" >"$out/$tag.out" 2>"$out/$tag.err"; echo $? >"$out/$tag.status") || true
    done
  done
}

count_outputs() { find "$work/$1" -name '*.out' | wc -l; }

build dev
build clang
collect gcc "$root/build/dev/kolvat"
collect clang "$root/build/clang/kolvat"
if ! diff -r "$work/gcc" "$work/clang"; then
  echo "compare-builds: the g++ and clang builds differ" >&2
  exit 1
fi
echo "compare-builds: g++ and clang identical on $(count_outputs gcc) runs"

if ! $with_windows; then exit 0; fi

build windows
cache=build/windows/CMakeCache.txt
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
wine=$(cached KOLVAT_WINE)
wineserver=$(cached KOLVAT_WINESERVER)
prefix=$(cached KOLVAT_WINEPREFIX)
if [ -z "$wine" ] || [ -z "$wineserver" ] || [ ! -f "$prefix/system.reg" ]; then
  echo "compare-builds: Wine or its prefix is missing; run the windows workflow first" >&2
  exit 1
fi
# The environment of the build's test emulator (cmake/toolchains).
collect windows env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEARCH=win32 \
  WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" \
  KOLVAT_WINE="$wine" KOLVAT_WINESERVER="$wineserver" \
  "$root/cmake/toolchains/wine-run.sh" "$root/build/windows/kolvat.exe"
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true

failed=false
differing=0
for out in "$work"/windows/*/*.out; do
  run=${out#"$work/windows/"}
  run=${run%.out}
  unix=$work/gcc/$run
  windows=$work/windows/$run
  # Every line feed comes after a carriage return, and no other one appears.
  if [ "$(tr -cd '\n' <"$windows.out" | wc -c)" != "$(grep -c $'\r$' "$windows.out")" ] ||
    [ "$(tr -cd '\r' <"$windows.out" | wc -c)" != "$(tr -cd '\n' <"$windows.out" | wc -c)" ]; then
    echo "compare-builds: $run: Windows line ends are not CR LF throughout" >&2
    failed=true
  fi
  tr -d '\r' <"$windows.out" >"$windows.lf"
  if [ "$(wc -l <"$windows.lf")" != "$(wc -l <"$unix.out")" ] ||
    ! cmp -s "$windows.status" "$unix.status" ||
    ! cmp -s <(tr -d '\r' <"$windows.err") "$unix.err"; then
    echo "compare-builds: $run: the Windows run differs in its records, stderr or status" >&2
    failed=true
  fi
  if ! cmp -s "$windows.lf" "$unix.out"; then
    differing=$((differing + 1))
    echo "compare-builds: $run differs on Windows (after CR LF -> LF):" >&2
    diff "$unix.out" "$windows.lf" | sed 's/^/    /' >&2 || true
    failed=true
  fi
done
echo "compare-builds: Windows and g++ differ on $differing of $(count_outputs windows) runs"
if $failed; then exit 1; fi
