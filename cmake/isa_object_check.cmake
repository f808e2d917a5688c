# House rule, run as a test (cmake -DNM=nm "-DOBJECTS=a.o;b.o" -P
# isa_object_check.cmake): the object compiled for AVX2 and FMA
# (src/numerics/arrays_avx2.cpp) defines no code symbol but its own array
# functions. An inline function that it emitted, weak and shared by name
# with other objects, could be the copy that the linker keeps for the
# whole program, and then a processor without AVX2 would meet AVX2
# instructions in baseline code.
set(object "")
foreach(candidate IN LISTS OBJECTS)
  if(candidate MATCHES "arrays_avx2\\.cpp\\.o(bj)?$")
    set(object "${candidate}")
  endif()
endforeach()
if(NOT object)
  message(FATAL_ERROR "no object of arrays_avx2.cpp among: ${OBJECTS}")
endif()
execute_process(COMMAND ${NM} -C --defined-only "${object}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${object}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  # Global or weak code symbols (T, W, i); data (V: the tables) and local
  # code (t) are harmless.
  if(line MATCHES "^[0-9a-fA-F]* [TWi] (.*)$")
    set(symbol "${CMAKE_MATCH_1}")
    if(NOT symbol MATCHES "^kolvat::math::detail::(pow|exp)_arrays_avx2\\(")
      list(APPEND found "${symbol}")
    endif()
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "arrays_avx2.cpp defines code that other objects may share:\n  ${shown}")
endif()
