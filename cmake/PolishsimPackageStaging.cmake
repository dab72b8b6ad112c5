# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs them:
# - the programs, already stripped of their symbols, also lose the sections that only name the
#   compiler (.comment, .note), as dh_strip does for Debian's own packages;
# - the package's lintian overrides go to usr/share/lintian/overrides/polishsim.
foreach(needed CPACK_POLISHSIM_STRIP CPACK_POLISHSIM_LINTIAN_OVERRIDES CPACK_TEMPORARY_INSTALL_DIRECTORY)
  if(NOT ${needed})
    message(FATAL_ERROR "${needed} is not set")
  endif()
endforeach()
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

file(GLOB programs LIST_DIRECTORIES false ${staged}/bin/*)
if(NOT programs)
  message(FATAL_ERROR "no programs in ${staged}/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_POLISHSIM_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(dir_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                    WORLD_EXECUTE)
set(overrides ${staged}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(CHMOD ${staged}/share/lintian ${overrides} PERMISSIONS ${dir_permissions})
file(COPY_FILE ${CPACK_POLISHSIM_LINTIAN_OVERRIDES} ${overrides}/polishsim)
file(CHMOD ${overrides}/polishsim PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
