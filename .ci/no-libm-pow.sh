#!/usr/bin/env bash
# The executables and the Python module carry the engine's own pow and exp
# and none of a C library's, whatever else pulls the math library in:
#
#   .ci/no-libm-pow.sh FILE...
#
# Looks at every symbol FILE defines or needs (nm -a, and nm -D for a
# dynamic object; the MinGW nm for Windows executables) for pow, exp and
# the C libraries' internal names of them (__pow, __exp1, __ieee754_exp,
# _pow in 32-bit Windows objects, versioned pow@GLIBC...). Fails on any.
set -euo pipefail
status=0
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "no-libm-pow: $file: not found" >&2
    status=1
    continue
  fi
  nm_tool=nm
  case "$file" in
    *.exe) nm_tool=i686-w64-mingw32-nm ;;
  esac
  symbols=$({ "$nm_tool" -a "$file" 2>/dev/null || true; "$nm_tool" -D "$file" 2>/dev/null || true; } |
    awk '{print $NF}' | sort -u)
  hits=$(grep -E '^_{0,2}(ieee754_)?(pow|exp)(1|_fma|_finite|_compat|_sse2|_avx2|_fma4)?(@.*)?$' <<<"$symbols" || true)
  if [ -n "$hits" ]; then
    echo "no-libm-pow: $file contains a C library pow or exp:" >&2
    sed 's/^/    /' <<<"$hits" >&2
    status=1
  else
    echo "no-libm-pow: $file: none"
  fi
done
exit $status
