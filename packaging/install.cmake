# Installation: `cmake --install BUILD --prefix PREFIX` puts the programs into PREFIX/bin, the manual
# pages into PREFIX/share/man, the README and the examples into PREFIX/share/doc/korvane, the desktop
# entry and its icon into PREFIX/share/applications and PREFIX/share/icons, and the Python module
# where Debian's python3 finds the modules of a package. Included from the top CMakeLists.txt after
# every subdirectory, since the rules look for the targets those define.
#
# The Python module: a target named korvane_python (the module's shared object) is installed into
# KORVANE_PYTHON_INSTALL_DIR when it exists; files to ship beside it (pure-Python parts, type stubs)
# are listed in its target property KORVANE_PYTHON_FILES:
#   set_property(TARGET korvane_python APPEND PROPERTY KORVANE_PYTHON_FILES ${CMAKE_CURRENT_SOURCE_DIR}/x.py)

include(GNUInstallDirs)

# Debian's python3 looks for the modules of a package in lib/python3/dist-packages below the prefix.
set(KORVANE_PYTHON_INSTALL_DIR lib/python3/dist-packages)
set(korvane_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(korvane_man_dir ${PROJECT_BINARY_DIR}/man)

install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documentation the README points to (its pages and their pictures).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
# Only the inputs of the examples: results written beside them by a local run stay out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.iv" PATTERN "*.toml" PATTERN "*.py" PATTERN "*.md")

# The manual page of korvane, written at build time from the --help texts of the tool and of its
# commands, so that it stays true as options and commands are added.
find_program(KORVANE_HELP2MAN help2man)
find_program(KORVANE_GZIP gzip)
if(KORVANE_HELP2MAN AND KORVANE_GZIP)
  add_custom_command(
    OUTPUT ${korvane_man_dir}/korvane.1 ${korvane_man_dir}/korvane.1.gz
    COMMAND ${korvane_packaging_dir}/make-man-page $<TARGET_FILE:korvane> ${korvane_packaging_dir}/korvane.h2m
            ${korvane_man_dir}
    DEPENDS korvane ${korvane_packaging_dir}/make-man-page ${korvane_packaging_dir}/korvane.h2m
    COMMENT "Writing the manual page of korvane from its --help texts"
    VERBATIM)
  add_custom_target(korvane_man_page ALL DEPENDS ${korvane_man_dir}/korvane.1.gz)
  install(FILES ${korvane_man_dir}/korvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man or gzip not found (scripts/setup installs them): no manual page is built or installed")
endif()

if(TARGET korvane-gui)
  install(TARGETS korvane-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${korvane_packaging_dir}/korvane-gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The program's own 16 x 16 icon, the one size it has.
  install(FILES ${PROJECT_SOURCE_DIR}/apps/gui/resources/ICONO.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME korvane-gui.png)
  if(KORVANE_GZIP)
    configure_file(${korvane_packaging_dir}/korvane-gui.1.in ${korvane_man_dir}/korvane-gui.1 @ONLY)
    add_custom_command(
      OUTPUT ${korvane_man_dir}/korvane-gui.1.gz
      COMMAND ${KORVANE_GZIP} -9nkf ${korvane_man_dir}/korvane-gui.1
      DEPENDS ${korvane_man_dir}/korvane-gui.1
      VERBATIM)
    add_custom_target(korvane_gui_man_page ALL DEPENDS ${korvane_man_dir}/korvane-gui.1.gz)
    install(FILES ${korvane_man_dir}/korvane-gui.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

if(TARGET korvane_python)
  install(TARGETS korvane_python LIBRARY DESTINATION ${KORVANE_PYTHON_INSTALL_DIR})
  get_target_property(korvane_python_files korvane_python KORVANE_PYTHON_FILES)
  if(korvane_python_files)
    install(FILES ${korvane_python_files} DESTINATION ${KORVANE_PYTHON_INSTALL_DIR})
  endif()
endif()
