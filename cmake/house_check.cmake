# House rule, run as a test (cmake -DSOURCE_DIR=src -P house_check.cmake):
# outside src/numerics no source calls the C library's pow or exp; the
# engine's own correctly rounded math::pow and math::exp are the only ones.
# Comments are not code and are left out of the search.
file(GLOB_RECURSE files "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "/numerics/")
    continue()
  endif()
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "std::(pow|exp)[ \t]*\\(" OR code MATCHES "(^|[^_a-z.:])pow[ \t]*\\(")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      list(APPEND found "${shown}:${number}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "The C library's pow or exp called outside src/numerics "
    "(use math::pow and math::exp):\n  ${shown}")
endif()
