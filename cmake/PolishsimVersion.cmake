# SPDX-License-Identifier: GPL-3.0-or-later

# The version of project() for the code: polishsim_version.h, through the target
# polishsim_version. The header is rewritten only when its text changes.
include(GNUInstallDirs)
# The application's id (POLISHSIM_APP_ID), home page and maintainer.
include(PolishsimIdentity)
file(RELATIVE_PATH POLISHSIM_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/polishsim)
configure_file(${CMAKE_CURRENT_LIST_DIR}/polishsim_version.h.in
               ${PROJECT_BINARY_DIR}/generated/polishsim_version.h @ONLY)
add_library(polishsim_version INTERFACE)
target_include_directories(polishsim_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
