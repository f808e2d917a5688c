# The one version of kolvat is the project's (project(kolvat VERSION ...) in
# CMakeLists.txt). Every client takes it from here, at configure time:
#   kolvat_version.hpp (target kolvat_version): kolvat-batch --version, the
#     batch state, the Python module's build;
#   python/kolvat/_version.py in the build's package (python/CMakeLists.txt;
#     setup.py reads the same project line for the wheel);
#   the page's version.js (web/CMakeLists.txt);
#   the man pages, whose .TH line names @PROJECT_VERSION@ (man/*.1).
# A semantic version: a change that breaks what users or their files rely on
# raises the major version (docs/releasing.md).
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "kolvat's version must be MAJOR.MINOR.PATCH, not ${PROJECT_VERSION}")
endif()

set(KOLVAT_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kolvat_version.hpp.in
  ${KOLVAT_GENERATED_DIR}/kolvat_version.hpp @ONLY)
add_library(kolvat_version INTERFACE)
target_include_directories(kolvat_version INTERFACE ${KOLVAT_GENERATED_DIR})

# The man pages as installed: the source's, with the version in.
set(KOLVAT_MAN_DIR ${PROJECT_BINARY_DIR}/man)
foreach(page kolvat.1 kolvat-batch.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${KOLVAT_MAN_DIR}/${page} @ONLY)
endforeach()
