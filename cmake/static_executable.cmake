# Whether the kolvat executable is linked as a static position-independent
# executable (-static-pie). A static kolvat starts in about half the time of
# a dynamically linked one, since nothing is loaded or relocated at start-up,
# and carries its own copy of the math library, so its results do not depend
# on the libraries of the machine it runs on.
#
# --eh-frame-hdr is passed because the compiler drivers leave it out of
# static links: without it the unwinder cannot find the frame tables of a
# static-pie program, and the exception that ends every run would abort it.
# A plain -static link is not used: there the unwinder sorts every frame
# table of the program on the first throw, which costs more than start-up.
#
# The default is ON only where a static-pie program that throws and catches
# links and runs: native Linux builds with a static C library, and no
# sanitizer (sanitizer runtimes link statically but crash at start).
include(CheckCXXSourceRuns)

set(KOLVAT_STATIC_LINK_OPTIONS -static-pie -Wl,--eh-frame-hdr)

function(kolvat_static_executable_default out)
  set(${out} OFF PARENT_SCOPE)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS ${KOLVAT_STATIC_LINK_OPTIONS})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_runs([[
    #include <stdexcept>
    int main() {
      try {
        throw std::runtime_error("end of run");
      } catch (const std::exception&) {
        return 0;
      }
      return 1;
    }
  ]] KOLVAT_STATIC_PIE_RUNS)
  set(${out} ${KOLVAT_STATIC_PIE_RUNS} PARENT_SCOPE)
endfunction()

kolvat_static_executable_default(_kolvat_static_default)
option(KOLVAT_STATIC_EXECUTABLE "Link the kolvat executable statically (-static-pie)"
  ${_kolvat_static_default})
