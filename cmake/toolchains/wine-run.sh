#!/usr/bin/env bash
# Runs one Windows program of the build under Wine (the cross-compiling
# emulator of the MinGW toolchain). The toolchain passes the environment:
# WINEPREFIX and the other Wine settings, KOLVAT_WINE and KOLVAT_WINESERVER.
#
# The Wine server and the Windows services it keeps (services.exe, rpcss,
# ...) outlive the program. Left to the program's loader, they would inherit
# its standard streams, which are CTest's pipes, and CTest would wait until
# the server ends. So the first program of a session brings them up here,
# detached, with no standard streams and no other open file. The server then
# stays up for 30 s after its last client, so a test run shares one session,
# and ends by itself.
set -u

# Runs a command with no inherited file: only /dev/null as its streams.
detached() {
  (
    for fd in /proc/self/fd/*; do
      fd=${fd##*/}
      if ((fd > 2)); then eval "exec ${fd}>&-" 2>/dev/null; fi
    done
    exec "$@" </dev/null >/dev/null 2>&1
  )
}

{
  # One session start at a time; the server start fails when a server runs.
  flock 9
  if detached "${KOLVAT_WINESERVER:-wineserver}" -p30; then
    detached "${KOLVAT_WINE:-wine}" cmd.exe /c exit
  fi
} 9>>"${WINEPREFIX}/kolvat-session.lock"

exec "${KOLVAT_WINE:-wine}" "$@"
