# The layer check on small source trees: the console client, a top layer,
# may include the report and the run; no other top layer and nothing below
# may include the console, and the sweep may include the report.
#   cmake -DPROJECT_DIR=... -DWORK_DIR=... -P layer_check_test.cmake
set(cases
  "console/a.cpp:report/b.hpp:pass"
  "console/a.cpp:run/b.hpp:pass"
  "sweep/a.cpp:report/b.hpp:pass"
  "python/a.cpp:console/b.hpp:fail"
  "web/a.cpp:console/b.hpp:fail"
  "batch/a.cpp:console/b.hpp:fail"
  "sweep/a.cpp:console/b.hpp:fail"
  "report/a.cpp:console/b.hpp:fail"
  "console/a.cpp:batch/b.hpp:fail")
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 included)
  list(GET parts 2 expected)
  set(tree "${WORK_DIR}/layer_check_case")
  file(REMOVE_RECURSE "${tree}")
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(included_folder "${included}" DIRECTORY)
  file(MAKE_DIRECTORY "${tree}/${folder}" "${tree}/${included_folder}")
  file(WRITE "${tree}/${file}" "#include \"${included}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}
                          -P ${PROJECT_DIR}/cmake/layer_check.cmake
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE shown)
  if(expected STREQUAL "pass" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${file} including ${included} was refused:\n${shown}")
  elseif(expected STREQUAL "fail" AND (status EQUAL 0 OR NOT shown MATCHES "${file} includes"))
    message(FATAL_ERROR "${file} including ${included} was not refused")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}/layer_check_case")
