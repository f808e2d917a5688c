#!/usr/bin/env bash
# Portable builds: the 32-bit Windows cross build with its tests under Wine,
# the clang build, the AddressSanitizer/UndefinedBehaviorSanitizer build,
# the ThreadSanitizer build, and the 64-bit ARM cross build run under qemu;
# then the Unix build's goldens with glibc's FMA paths off and with each of
# the engine's paths forced. Every one prints the same bytes.
# Installs what a fresh Debian machine lacks for them (only what is missing),
# then runs them. Needs no terminal, display or standard input.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive

# Debian packages these builds need; wine32 is the 32-bit Wine loader.
packages=(
  cmake ninja-build libgtest-dev googletest libcli11-dev pkg-config libmpfr-dev
  clang libclang-rt-dev
  g++-mingw-w64-i686-posix
  wine wine32:i386
  g++-aarch64-linux-gnu qemu-user-static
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

# The elementary functions' paths a build has (src/numerics/elementary_paths.def,
# as its configure step recorded them). Defined before the loops that use it:
# a function called before its definition fails inside $(...), which leaves
# the loop empty without stopping the script.
paths_of() {
  sed -n 's/^KOLVAT_ELEMENTARY_PATHS:INTERNAL=//p' "$1/CMakeCache.txt" | tr ';' ' '
}

for preset in windows clang sanitize tsan; do
  start=$SECONDS
  cmake --workflow --preset "$preset"
  echo "portable: $preset workflow took $((SECONDS - start)) s"
done
.ci/no-libm-pow.sh build/windows/kolvat.exe build/windows/src/batch/kolvat-batch.exe

# The Windows build's goldens with each of its paths forced (the workflow
# above ran the automatic one).
for path in $(paths_of build/windows); do
  KOLVAT_ELEMENTARY_PATH=$path ctest --test-dir build/windows -R Golden -j 8 \
    --output-on-failure --repeat until-pass:3
done

# 64-bit ARM: the digest of pow and exp on every path, the converged and
# storm digests, and the golden cases on the automatic path (NEON) and the
# portable one.
start=$SECONDS
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64
qemu=(qemu-aarch64-static -L /usr/aarch64-linux-gnu)
for path in $(paths_of build/aarch64); do
  KOLVAT_ELEMENTARY_PATH=$path "${qemu[@]}" build/aarch64/tests/digest/kolvat_elementary_digest \
    tests/digest/elementary_digest.txt
done
"${qemu[@]}" build/aarch64/tests/digest/kolvat_converged_digest examples \
  tests/digest/converged_digest.txt
"${qemu[@]}" build/aarch64/tests/digest/kolvat_storm_digest examples \
  tests/digest/storm_digest.txt
.ci/run-goldens.sh build/aarch64/kolvat "${qemu[@]}"
KOLVAT_ELEMENTARY_PATH=portable .ci/run-goldens.sh build/aarch64/kolvat "${qemu[@]}"
echo "portable: aarch64 took $((SECONDS - start)) s"

# The Unix build as an older or virtual CPU runs it (glibc's FMA code off),
# and with each of the engine's paths forced: the same goldens and digest.
if [ ! -x build/dev/kolvat ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev
fi
same_bytes=(--test-dir build/dev -R "Golden|InMemoryReport|elementary_digest|converged_digest|storm_digest" -j 8
  --output-on-failure)
GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2,-FMA4 ctest "${same_bytes[@]}"
for path in $(paths_of build/dev); do
  KOLVAT_ELEMENTARY_PATH=$path ctest "${same_bytes[@]}"
done

# The Wine server of the Windows tests would end by itself in half a minute;
# end it now so that nothing of this run outlives it.
prefix=build/windows/wineprefix
if [ -d "$prefix" ] && command -v wineserver >/dev/null; then
  WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
fi
