# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package: `cpack -G DEB` in the build folder (scripts/package) writes
# polishsim_VERSION_ARCH.deb of everything `cmake --install` installs, under /usr. The library
# dependencies come from dpkg-shlibdeps; the Japanese font the windows and the canvas draw with
# is added by name.
if(NOT POLISHSIM_BUILD_UI)
  return()
endif()

set(CPACK_PACKAGE_NAME polishsim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of the polishing of a telescope mirror")
set(CPACK_PACKAGE_HOMEPAGE_URL ${POLISHSIM_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "polishsim developers <polishsim@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# The window on a Wayland desktop without going through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION
    "polishsim shows what a polishing stroke does to a telescope mirror: set a
stroke (harmonic in X and Y, or drawn with the mouse), the tool radius and
mirror or tool on top, optionally weight the removal by the contact pressure
of an overhanging tool, and see the removal, its average over a full turn
and the change of curvature against the ideal conic.

polishsim-batch runs the same simulation without a window, for scripts and
parameter sweeps.")

include(CPack)
