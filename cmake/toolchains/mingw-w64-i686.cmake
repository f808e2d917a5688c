# Cross build for 32-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-i686).
#
# Arithmetic runs on SSE2, never on the x87 unit, so doubles are rounded to
# 53 bits after every operation as on the other builds. The executables are
# linked statically and need nothing beyond the Windows system libraries.
# Tests run under Wine through the cross-compiling emulator; the prefix it
# uses is prepared by mingw-w64-i686-deps.cmake (see the windows preset).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(_kolvat_mingw i686-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which GCC 12 offers on
# MinGW only there. Its thread library is linked in statically with the rest.
set(CMAKE_C_COMPILER ${_kolvat_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kolvat_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_kolvat_mingw}-windres)

set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Headers, libraries and packages come from the MinGW tree (and from prefixes
# named explicitly); programs run during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_kolvat_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the tests headless, as on CI: no display even when one is set, no
# debug chatter, no offer to install Mono or Gecko, and a 32-bit prefix of
# its own in the build tree. wine-run.sh starts the programs.
if(NOT DEFINED KOLVAT_WINEPREFIX)
  set(KOLVAT_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
    "Wine prefix in which the Windows tests run")
endif()
find_program(KOLVAT_WINE wine)
find_program(KOLVAT_WINESERVER wineserver)
find_program(KOLVAT_ENV env REQUIRED)
set(KOLVAT_WINE_ENV
  ${KOLVAT_ENV} -u DISPLAY -u WAYLAND_DISPLAY
  WINEPREFIX=${KOLVAT_WINEPREFIX} WINEARCH=win32 WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml="
  KOLVAT_WINE=${KOLVAT_WINE} KOLVAT_WINESERVER=${KOLVAT_WINESERVER})
if(KOLVAT_WINE AND KOLVAT_WINESERVER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOLVAT_WINE_ENV} ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
