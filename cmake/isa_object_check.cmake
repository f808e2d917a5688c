# House rule, run as a test (cmake -DNM=nm "-DPATHS=avx2" "-DOBJECTS=a.o;b.o"
# -P isa_object_check.cmake): each object compiled beyond the target's
# baseline, the unit arrays_<path>.cpp of a path of
# src/numerics/elementary_paths.def with compiler options of its own,
# defines no code symbol of external linkage (its kernels are published as
# data, <path>_array_kernels). An inline function that it emitted, weak and
# shared by name with other objects, could be the copy that the linker
# keeps for the whole program, and then a processor without the path's
# instructions would meet them in baseline code.
foreach(path IN LISTS PATHS)
  set(object "")
  foreach(candidate IN LISTS OBJECTS)
    if(candidate MATCHES "arrays_${path}\\.cpp\\.o(bj)?$")
      set(object "${candidate}")
    endif()
  endforeach()
  if(NOT object)
    message(FATAL_ERROR "no object of arrays_${path}.cpp among: ${OBJECTS}")
  endif()
  execute_process(COMMAND ${NM} -C --defined-only "${object}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(found "")
  foreach(line IN LISTS lines)
    # Global or weak code symbols (T, W, i); data (V, R: the tables) and
    # local code (t) are harmless.
    if(line MATCHES "^[0-9a-fA-F]* [TWi] (.*)$")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(found)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "arrays_${path}.cpp defines code that other objects may share:\n  ${shown}")
  endif()
  message(STATUS "arrays_${path}.cpp: no shared code")
endforeach()
