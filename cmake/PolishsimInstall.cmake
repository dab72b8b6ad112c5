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

# The programs link only system libraries: no run path (qt_standard_project_setup would set
# $ORIGIN/../lib).
set_target_properties(polishsim polishsim-batch PROPERTIES INSTALL_RPATH "")
# Their relocations resolved at start and then made read-only (relro with bind-now), as
# Debian's hardened builds link.
target_link_options(polishsim PRIVATE LINKER:-z,relro LINKER:-z,now)
target_link_options(polishsim-batch PRIVATE LINKER:-z,relro LINKER:-z,now)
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

# Debian's two files of every package's documentation folder: the copyright in its
# machine-readable form and the changelog, one entry for this version, compressed as the man
# pages are. The entry's date is the release date, so the bytes are the same each build. The
# package is made from the program's own source tree (a native package: its version has no
# Debian revision), so its changelog is changelog.gz; changelog.Debian.gz would be the packager's
# log beside someone else's program.
string(SUBSTRING ${POLISHSIM_RELEASE_DATE} 0 4 POLISHSIM_COPYRIGHT_YEAR)
configure_file(${desktop_dir}/copyright.in ${generated}/copyright @ONLY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d ${POLISHSIM_RELEASE_DATE}
          "+%a, %d %b %Y %H:%M:%S +0000"
  OUTPUT_VARIABLE POLISHSIM_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${desktop_dir}/changelog.in ${generated}/changelog @ONLY)
add_custom_command(
  OUTPUT ${generated}/changelog.gz
  COMMAND ${POLISHSIM_GZIP} -9 -n -c ${generated}/changelog > ${generated}/changelog.gz
  DEPENDS ${generated}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(polishsim_changelog ALL DEPENDS ${generated}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${generated}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/olku.ini DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Measured mirrors to import: Foucault readings, a radial profile, Zernike terms.
install(FILES ${PROJECT_SOURCE_DIR}/examples/foucault-150-f4.txt
              ${PROJECT_SOURCE_DIR}/examples/profile-200-f5.txt
              ${PROJECT_SOURCE_DIR}/examples/zernike-250-f4.5.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/journal/night-1.txt
              ${PROJECT_SOURCE_DIR}/examples/journal/night-2.txt
              ${PROJECT_SOURCE_DIR}/examples/journal/mirror.polishsim
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/journal)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/tool-radius-sweep.sh
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

file(WRITE ${generated}/installed
     "polishsim is installed here: its programs keep their settings and surface files in the\n"
     "per-user folder ($XDG_CONFIG_HOME/polishsim, ~/.config/polishsim by default).\n")
install(FILES ${generated}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/polishsim)
