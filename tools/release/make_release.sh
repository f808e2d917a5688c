#!/usr/bin/env bash
# Every file of a release, each built by the project's own builds, checked,
# and listed with its SHA-256 in SHA256SUMS:
#   kolvat_VERSION_ARCH.deb           the executables, man pages, shipped soils
#                                     (cmake --workflow --preset package)
#   kolvat-VERSION-windows-x86.zip    the 32-bit Windows executables, the same
#                                     layout (the windows preset, CPack's ZIP)
#   kolvat-VERSION-*.whl              the Python package (pip wheel)
#   kolvat-page-VERSION.zip           the page, opened from file:// once unzipped
#                                     (the wasm preset's page folder)
# VERSION is CMake's project version. Needs what the CI's steps install
# (.ci/portable.sh for MinGW, .ci/web.sh for emscripten, npm and chromium,
# .ci/pip-install.sh for python3-venv and wheel, .ci/package.sh for
# dpkg-dev); with Wine and Chromium it runs the Windows zip's kolvat.exe and
# opens the page's zip from file://. docs/releasing.md says how a release
# is made.
#
#   tools/release/make_release.sh [OUT_DIR]    (default build/release-files)
#   JOBS=N sets the build's parallel jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=$(realpath -m "${1:-build/release-files}")
jobs=${JOBS:-4}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

say() { echo "make_release: $*"; }
fail() { echo "make_release: $*" >&2; exit 1; }

if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  say "warning: the work tree has changes that are not committed; the files are not of a commit"
fi
rm -rf "$out"
mkdir -p "$out"

# 1. The Debian package.
cmake --workflow --preset package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
[ -n "$version" ] || fail "no version in build/package/CMakeCache.txt"
say "kolvat $version"
arch=$(dpkg --print-architecture)
deb=build/package/packages/kolvat_${version}_${arch}.deb
[ -f "$deb" ] || fail "CPack made no $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not of version $version"
cp "$deb" "$out/"

# 2. The Windows executables: only the targets the zip holds.
cmake --preset windows >/dev/null
cmake --build build/windows --target kolvat kolvat-batch
(cd build/windows && cpack -G ZIP -B "$out/windows" >/dev/null)
zip=kolvat-${version}-windows-x86.zip
mv "$out/windows/$zip" "$out/" && rm -rf "$out/windows"
cmake -E tar tf "$out/$zip" > "$out/windows.txt"
for file in bin/kolvat.exe bin/kolvat-batch.exe share/kolvat/examples/loam/kolvat.iso; do
  grep -qx "kolvat-${version}-windows-x86/$file" "$out/windows.txt" || fail "$zip holds no $file"
done
rm "$out/windows.txt"
# Unzipped, its kolvat.exe prints the golden report of the loam (under Wine).
if command -v wine >/dev/null; then
  windows=$(mktemp -d)
  (cd "$windows" && cmake -E tar xf "$out/$zip")
  loam="$windows/kolvat-${version}-windows-x86/share/kolvat/examples/loam"
  (cd "$loam" && WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all wine ../../../../bin/kolvat.exe \
    1.5 5e-6 </dev/null 2>/dev/null | tr -d '\r') > "$windows/loam.out"
  WINEPREFIX="$windows/wineprefix" wineserver -k 2>/dev/null || true
  cmp -s "$windows/loam.out" tests/golden/expected/loam-rain-table.out ||
    fail "$zip's kolvat.exe does not print the golden report of the loam"
  rm -rf "$windows"
else
  say "warning: no wine: $zip's kolvat.exe was not run"
fi

# 3. The wheel, built by pip in a fresh environment that sees Debian's
# numpy and wheel, as .ci/pip-install.sh installs the package.
venv=$(mktemp -d)
trap 'rm -rf "$venv"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$venv"
(unset PYTHONPATH; "$venv/bin/pip" wheel --quiet --no-build-isolation --no-deps -w "$out" "$root")
ls "$out"/kolvat-"$version"-*.whl >/dev/null 2>&1 || fail "pip made no kolvat-$version wheel"

# 4. The page, as a folder named for its version.
cmake --preset wasm >/dev/null
cmake --build build/wasm --target page
page=kolvat-page-${version}
rm -rf "build/wasm/$page"
cp -r build/wasm/page "build/wasm/$page"
(cd build/wasm && cmake -E tar cf "$out/$page.zip" --format=zip "$page")
rm -rf "build/wasm/$page"
# Unzipped, it opens from file:// and its footer names the version.
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$chromium" ]; then
  (cd "$venv" && cmake -E tar xf "$out/$page.zip")
  as_root=()
  [ "$(id -u)" -ne 0 ] || as_root=(--no-sandbox)
  dom=$("$chromium" "${as_root[@]}" --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$venv/profile" --dump-dom "file://$venv/$page/index.html" 2>/dev/null)
  grep -qF "<span id=\"kolvat-version\">$version</span>" <<<"$dom" ||
    fail "$page.zip, opened from file://, does not show version $version"
else
  say "warning: no chromium: $page.zip was not opened"
fi

# 5. The checksums.
(cd "$out" && sha256sum -- *.deb *.zip *.whl > SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
say "the release files of kolvat $version, in $out:"
(cd "$out" && ls -l -- *.deb *.zip *.whl SHA256SUMS)
