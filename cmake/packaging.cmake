# Packages of kolvat with CPack: the executables, their man pages, the shipped
# soils (with the sweep scripts) and the README and change log, which the
# install rules of the component `kolvat` hold. The Python package is not in
# them: it is the wheel (docs/releasing.md).
#   Linux:   a Debian package, kolvat_VERSION_ARCH.deb (cpack -G DEB), for
#            `apt install ./kolvat_*.deb`; its dependencies are what
#            dpkg-shlibdeps finds the executables need (the C and C++
#            runtime, or nothing for a static build).
#   Windows: a zip, kolvat-VERSION-windows-x86.zip (cpack -G ZIP), of the
#            same layout: bin\kolvat.exe, share\kolvat\examples\NAME.
# `cmake --workflow --preset package` builds the Debian package;
# tools/release/make_release.sh builds every release file.

set(CPACK_PACKAGE_NAME kolvat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The kolvat developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Rain infiltration into a uniform soil column above a shallow water table")
set(CPACK_PACKAGE_DESCRIPTION
  "kolvat computes how rain infiltrates a uniform soil column above a shallow water table\n\
(a sharp wetting front from hydrostatic equilibrium; rain-limited, ponded and\n\
saturated phases) and reports the milestones and the cumulative infiltration,\n\
rate and front depth over time. kolvat-batch makes many runs at once from a\n\
manifest, from a laptop to a Slurm cluster. The shipped soils are in\n\
/usr/share/kolvat/examples.")
set(KOLVAT_PACKAGE_MAINTAINER "The kolvat developers <kolvat@example.invalid>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KOLVAT_PACKAGE_MAINTAINER}")
# Only the component `kolvat`, as one package: the Python module's install
# rules (site-packages) stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};kolvat;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kolvat-${PROJECT_VERSION}-windows-x86)
  # The zip holds bin, share, ... at its top, as the installed tree.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Without dpkg-shlibdeps CPack names no dependency at all, which only a
  # static build may do.
  find_program(KOLVAT_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KOLVAT_DPKG_SHLIBDEPS AND NOT KOLVAT_STATIC_EXECUTABLE)
    message(WARNING "dpkg-shlibdeps not found (Debian: dpkg-dev): a Debian package of this "
      "dynamically linked build would name none of the libraries it needs")
  endif()
endif()
include(CPack)
