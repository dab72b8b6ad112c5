# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts under the prefix (GNUInstallDirs):
#   bin/                          polishsim, polishsim-batch
#   share/applications/           ID.desktop                      (the menu entry)
#   share/metainfo/               ID.metainfo.xml                 (AppStream)
#   share/icons/hicolor/          SIZExSIZE/apps/polishsim.png, scalable/apps/polishsim.svg
#                                 (cmake/PolishsimIcons.cmake, from ui/)
#   share/man/man1/               polishsim.1.gz, polishsim-batch.1.gz
#   share/doc/polishsim/          README.md, LICENSE, copyright (Debian's form), examples/
#   share/polishsim/installed     the marker by which an installed copy keeps its data in the
#                                 per-user folder (ui/data_folder.h)
# ID is POLISHSIM_APP_ID (cmake/PolishsimVersion.cmake).
if(NOT POLISHSIM_BUILD_UI)
  return()
endif()

# The day of this version, for the manual pages and the AppStream release.
set(POLISHSIM_RELEASE_DATE 2026-12-20)
# The project's home page: the AppStream page's link and the base of its screenshot address.
set(POLISHSIM_HOMEPAGE https://polishsim.example.org)

# The programs link only system libraries: no run path (qt_standard_project_setup would set
# $ORIGIN/../lib).
set_target_properties(polishsim polishsim-batch PROPERTIES INSTALL_RPATH "")
install(TARGETS polishsim polishsim-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
set(generated ${PROJECT_BINARY_DIR}/desktop)
install(FILES ${desktop_dir}/polishsim.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${POLISHSIM_APP_ID}.desktop)
configure_file(${desktop_dir}/polishsim.metainfo.xml.in
               ${generated}/${POLISHSIM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${POLISHSIM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, compressed as Debian installs them (-n: no time stamp, the same bytes each
# build).
find_program(POLISHSIM_GZIP gzip REQUIRED)
set(man_pages)
foreach(page polishsim polishsim-batch)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${generated}/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${generated}/${page}.1.gz
    COMMAND ${POLISHSIM_GZIP} -9 -n -c ${generated}/${page}.1 > ${generated}/${page}.1.gz
    DEPENDS ${generated}/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND man_pages ${generated}/${page}.1.gz)
endforeach()
add_custom_target(polishsim_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${desktop_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/olku.ini DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Measured mirrors to import: Foucault readings, a radial profile, Zernike terms.
install(FILES ${PROJECT_SOURCE_DIR}/examples/foucault-150-f4.txt
              ${PROJECT_SOURCE_DIR}/examples/profile-200-f5.txt
              ${PROJECT_SOURCE_DIR}/examples/zernike-250-f4.5.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/tool-radius-sweep.sh
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

file(WRITE ${generated}/installed
     "polishsim is installed here: its programs keep their settings and surface files in the\n"
     "per-user folder ($XDG_CONFIG_HOME/polishsim, ~/.config/polishsim by default).\n")
install(FILES ${generated}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/polishsim)
