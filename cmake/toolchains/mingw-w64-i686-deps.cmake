# Prepares what the tests of the MinGW build need, before the project itself
# is configured (included through CMAKE_PROJECT_TOP_LEVEL_INCLUDES by the
# windows preset, after the toolchain file has been read):
#   - GoogleTest, built from the sources Debian ships in /usr/src/googletest
#     with this same toolchain and installed inside the build tree, so that
#     find_package(GTest) finds a library for the target;
#   - the Wine prefix the tests run in, created once here, so that no test
#     pays for (or times out on) its creation.
# Both are kept in the build tree and reused by later configures.

set(KOLVAT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest sources to build for the cross target")
set(_kolvat_deps "${CMAKE_BINARY_DIR}/deps")
set(_kolvat_gtest_prefix "${_kolvat_deps}/mingw-gtest")

if(NOT EXISTS "${_kolvat_gtest_prefix}/lib/cmake/GTest/GTestConfig.cmake")
  if(NOT EXISTS "${KOLVAT_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest sources not found in ${KOLVAT_GTEST_SOURCE_DIR} "
      "(Debian package googletest)")
  endif()
  message(STATUS "Building GoogleTest for ${CMAKE_SYSTEM_NAME} into ${_kolvat_gtest_prefix}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${KOLVAT_GTEST_SOURCE_DIR}" -B "${_kolvat_deps}/mingw-gtest-build"
      -G "${CMAKE_GENERATOR}"
      "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
      -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_INSTALL_PREFIX=${_kolvat_gtest_prefix}"
      -DBUILD_GMOCK=OFF
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${_kolvat_deps}/mingw-gtest-build" --target install
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(GTest_DIR "${_kolvat_gtest_prefix}/lib/cmake/GTest" CACHE PATH
  "GoogleTest built for the cross target" FORCE)

if(NOT KOLVAT_WINE OR NOT KOLVAT_WINESERVER)
  message(WARNING "Wine not found: the Windows executables build, but their tests cannot run")
elseif(NOT EXISTS "${KOLVAT_WINEPREFIX}/system.reg")
  message(STATUS "Creating the Wine prefix ${KOLVAT_WINEPREFIX}")
  # wineboot returns before the prefix is written out; waiting for the
  # server to end makes the prefix complete.
  execute_process(
    COMMAND ${KOLVAT_WINE_ENV} "${KOLVAT_WINE}" wineboot --init
    INPUT_FILE /dev/null OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND ${KOLVAT_WINE_ENV} "${KOLVAT_WINESERVER}" --wait
    COMMAND_ERROR_IS_FATAL ANY)
endif()

# CLI11 (header-only, Debian's libcli11-dev) for kolvat-batch: its headers
# are copied into the build tree with a package configuration of their own,
# so that the cross build never puts the host's /usr/include on its path.
set(_kolvat_cli11_prefix "${_kolvat_deps}/cli11")
if(EXISTS /usr/include/CLI/CLI.hpp AND NOT EXISTS "${_kolvat_cli11_prefix}/CLI11Config.cmake")
  file(COPY /usr/include/CLI DESTINATION "${_kolvat_cli11_prefix}/include")
  file(WRITE "${_kolvat_cli11_prefix}/CLI11Config.cmake"
    "if(NOT TARGET CLI11::CLI11)\n"
    "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
    "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
    "    \"${_kolvat_cli11_prefix}/include\")\n"
    "endif()\n")
endif()
if(EXISTS "${_kolvat_cli11_prefix}/CLI11Config.cmake")
  set(CLI11_DIR "${_kolvat_cli11_prefix}" CACHE PATH "CLI11 for the cross target" FORCE)
endif()
