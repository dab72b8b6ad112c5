# SPDX-License-Identifier: GPL-3.0-or-later

# The application icon: desktop/polishsim.svg, rendered to PNG in every size of
# kApplicationIconSizes (ui/application_icon.h) by rsvg-convert (Debian librsvg2-bin). The PNGs
# are built into TARGET as Qt resources (:/icons/SIZE/polishsim.png) and installed with the SVG
# into the hicolor icon theme.
set(POLISHSIM_ICON_SIZES 16 22 24 32 48 64 128 256)

function(polishsim_application_icons target)
  find_program(POLISHSIM_RSVG_CONVERT rsvg-convert REQUIRED)
  set(svg ${PROJECT_SOURCE_DIR}/desktop/polishsim.svg)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(size IN LISTS POLISHSIM_ICON_SIZES)
    set(png ${base}/${size}/polishsim.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${base}/${size}
      COMMAND ${POLISHSIM_RSVG_CONVERT} --width ${size} --height ${size} --format png
              --output ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size} x ${size} application icon"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  qt_add_resources(${target} polishsim_icons PREFIX /icons BASE ${base} FILES ${pngs})
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
