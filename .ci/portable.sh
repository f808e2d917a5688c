#!/usr/bin/env bash
# Portable builds: the 32-bit Windows cross build with its tests under Wine,
# the clang build, the AddressSanitizer/UndefinedBehaviorSanitizer build and
# the ThreadSanitizer build.
# Installs what a fresh Debian machine lacks for them (only what is missing),
# then runs the three workflows. Needs no terminal, display or standard input.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive

# Debian packages these builds need; wine32 is the 32-bit Wine loader.
packages=(
  cmake ninja-build libgtest-dev googletest libcli11-dev
  clang libclang-rt-dev
  g++-mingw-w64-i686-posix
  wine wine32:i386
)

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "portable: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for preset in windows clang sanitize tsan; do
  start=$SECONDS
  cmake --workflow --preset "$preset"
  echo "portable: $preset workflow took $((SECONDS - start)) s"
done

# The Wine server of the Windows tests would end by itself in half a minute;
# end it now so that nothing of this run outlives it.
prefix=build/windows/wineprefix
if [ -d "$prefix" ] && command -v wineserver >/dev/null; then
  WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
fi
