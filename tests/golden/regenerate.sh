#!/usr/bin/env bash
# Regenerates the golden expected outputs from the kolvat of BUILD_DIR and
# prints which files changed. On purpose only; never run by tests or CI.
#   tests/golden/regenerate.sh build/dev       # every case but the win: ones
#   tests/golden/regenerate.sh build/windows   # the win: cases, under Wine
set -euo pipefail
exec python3 "$(dirname "$0")/regenerate.py" "$@"
