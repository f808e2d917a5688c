#!/usr/bin/env bash
# The WebAssembly build: kolvat.js and the page, their tests under Node and
# the page in headless Chromium (cmake --workflow --preset wasm). Installs
# what a fresh Debian machine lacks for it (only what is missing): Debian's
# emscripten (which brings clang, binaryen and Node), npm, and chromium; the
# page's npm packages come from web/package-lock.json during the build.
# Run after the test workflow, whose native kolvat gives the browser test's
# speed figure its reference.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# No browser is downloaded: the test drives the system's Chromium.
export PUPPETEER_SKIP_DOWNLOAD=1
cmake --workflow --preset wasm
