#!/usr/bin/env bash
# The Debian package as users install it: CPack makes it from the test
# workflow's build (build/dev, the component kolvat), apt installs it on
# this machine, and the installed kolvat runs a shipped soil from
# /usr/share/kolvat/examples, its report compared with the golden output;
# the installed kolvat-batch and man pages name CMake's version. The package
# is removed after, whatever happened. Installs dpkg-dev (dpkg-shlibdeps,
# for the package's dependencies) when missing. Runs as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/dev
[ -f "$build/CPackConfig.cmake" ] || { echo "package: no $build (run cmake --workflow --preset test first)" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
if ! command -v dpkg-shlibdeps >/dev/null; then
  echo "package: installing dpkg-dev"
  apt-get update -q
  apt-get install -y -q --no-install-recommends dpkg-dev
fi
# Other builds on this machine may hold dpkg's lock for a while.
apt_get() { apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
installed=no
cleanup() {
  [ "$installed" = no ] || apt_get remove kolvat >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(echo "$work"/kolvat_"$version"_*.deb)
[ -f "$deb" ] || { echo "package: CPack made no kolvat_${version}_*.deb" >&2; ls "$work" >&2; exit 1; }
dpkg-deb -f "$deb" Package Version Architecture Depends
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
# What it holds: the executables, the man pages, the shipped soils, the docs,
# and nothing of the Python package or the tests.
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents.txt"
for file in ./usr/bin/kolvat ./usr/bin/kolvat-batch ./usr/share/man/man1/kolvat.1 \
  ./usr/share/man/man1/kolvat-batch.1 ./usr/share/kolvat/examples/loam/kolvat.iso \
  ./usr/share/doc/kolvat/CHANGELOG.md; do
  grep -qx "$file" "$work/contents.txt" || { echo "package: $file is not in $deb" >&2; exit 1; }
done
if grep -e site-packages -e kolvat-plot "$work/contents.txt"; then
  echo "package: $deb holds the files above, which are the wheel's" >&2; exit 1
fi

if dpkg-query -W -f='${Status}' kolvat 2>/dev/null | grep -q "install ok installed"; then
  echo "package: a kolvat package is installed already; not replacing it" >&2
  exit 1
fi
installed=yes
apt_get install --no-install-recommends "$deb" >/dev/null

# The shipped loam as a user runs it: a copy of its folder, kolvat on PATH.
cp -r /usr/share/kolvat/examples/loam "$work/loam"
(cd "$work/loam" && /usr/bin/kolvat 1.5 5e-6 </dev/null) > "$work/loam.out"
cmp "$work/loam.out" "$root/tests/golden/expected/loam-rain-table.out"
[ "$(/usr/bin/kolvat-batch --version)" = "kolvat-batch $version" ]
printf 'id,soil,wtd,rain,setim\na,example:loam,1.5,5e-6,\n' > "$work/m.csv"
/usr/bin/kolvat-batch run "$work/m.csv" --out "$work/batch" --quiet
grep -qx "kolvat-version $version" "$work/batch/batch.state"
head -1 /usr/share/man/man1/kolvat.1 | grep -qF "\"kolvat $version\""
echo "package: $(basename "$deb") installed with apt; its kolvat printed the golden report of loam;" \
  "kolvat-batch and the man pages name $version"
