# The Debian package korvane_VERSION_ARCH.deb, built by CPack from the installation rules of
# install.cmake with the prefix /usr (scripts/package). Included after install.cmake.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analysis of inductive (H-plane) waveguide filters")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "KORVANE analyses inductive (H-plane) filters in rectangular waveguide from plain-text structure\n"
  "files and writes their S-parameters and group delay: the command-line tool korvane, the desktop\n"
  "program korvane-gui, and the Python module korvane where it is built.")
set(KORVANE_PACKAGE_MAINTAINER "KORVANE developers <korvane@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${KORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# korvane_VERSION_ARCH.deb, the Debian naming.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The Debian runtime packages of the shared libraries the programs link (Qt 6, oneTBB, NLopt and
# the rest), worked out by dpkg-shlibdeps; the packages below are needed without being linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Both programs draw their texts in the Liberation faces, by name (the desktop program's windows and
# both programs' pictures of the response).
set(korvane_depends fonts-liberation2)
if(TARGET korvane_python)
  # A Python extension links no libpython: it needs the interpreter of the version it was built
  # for, and numpy for the arrays it returns.
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  math(EXPR korvane_python_next "${Python3_VERSION_MINOR} + 1")
  list(APPEND korvane_depends "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})"
       "python3 (<< ${Python3_VERSION_MAJOR}.${korvane_python_next})" python3-numpy)
endif()
list(JOIN korvane_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
