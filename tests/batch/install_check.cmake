# Installs the build into a fresh prefix and checks that the usual places
# hold both executables, both man pages, the example soils and the sweep
# scripts. Run with -DBUILD_DIR=... -DPREFIX=... -DFILES="a;b;...".
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status
  OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(missing "")
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "not installed:\n  ${shown}")
endif()
