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
# Then, as Debian's own packages are, without the compiler's notes (.comment, .note) either
# (cmake/PolishsimPackageStaging.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PolishsimPackageStaging.cmake)
set(CPACK_POLISHSIM_STRIP ${CMAKE_STRIP})
# The package's notes to lintian on what it reports wrongly, put in by the same script (only the
# package has them, not an install under another prefix).
set(CPACK_POLISHSIM_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/desktop/lintian-overrides)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${POLISHSIM_MAINTAINER})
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
