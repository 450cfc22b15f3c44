# Desktop integration, all under one application id: the menu entry, the icons (drawn once as SVG, the
# PNG sizes rendered from it here), the AppStream description, the manual page made from --help, and the
# bash completion. The 128 px icon is also staged beside the build's binaries and installed with the
# shipped files, as the window's own icon.


find_program(ZINTOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ZINTOR_HELP2MAN help2man REQUIRED)
find_program(ZINTOR_GZIP gzip REQUIRED)

set(ZINTOR_DATA ${CMAKE_SOURCE_DIR}/data)
set(ZINTOR_ICON_SVG ${ZINTOR_DATA}/${ZINTOR_APP_ID}.svg)
set(ZINTOR_ICON_SIZES 32 48 64 128 256 512)
set(ZINTOR_DESKTOP_OUTPUTS)

foreach(size ${ZINTOR_ICON_SIZES})
    set(folder ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    add_custom_command(OUTPUT ${folder}/${ZINTOR_APP_ID}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${ZINTOR_RSVG_CONVERT} --width ${size} --height ${size} --output ${folder}/${ZINTOR_APP_ID}.png
                ${ZINTOR_ICON_SVG}
        DEPENDS ${ZINTOR_ICON_SVG} VERBATIM)
    list(APPEND ZINTOR_DESKTOP_OUTPUTS ${folder}/${ZINTOR_APP_ID}.png)
    install(FILES ${folder}/${ZINTOR_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ZINTOR_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(ZINTOR_WINDOW_ICON ${CMAKE_BINARY_DIR}/assets/${ZINTOR_APP_ID}.png)
add_custom_command(OUTPUT ${ZINTOR_WINDOW_ICON}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/icons/hicolor/128x128/apps/${ZINTOR_APP_ID}.png
            ${ZINTOR_WINDOW_ICON}
    DEPENDS ${CMAKE_BINARY_DIR}/icons/hicolor/128x128/apps/${ZINTOR_APP_ID}.png VERBATIM)
list(APPEND ZINTOR_DESKTOP_OUTPUTS ${ZINTOR_WINDOW_ICON})
# The game shows it from its first frame, also when only the game is built (scripts/play).
add_custom_target(zintor_window_icon DEPENDS ${ZINTOR_WINDOW_ICON})
add_dependencies(zintor zintor_window_icon)
install(FILES ${ZINTOR_WINDOW_ICON} DESTINATION ${ZINTOR_INSTALL_SHAREDIR})

# help2man runs the game's --help and --version (both answer before anything starts).
set(ZINTOR_MAN_PAGE ${CMAKE_BINARY_DIR}/man/zintor.6)
add_custom_command(OUTPUT ${ZINTOR_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${ZINTOR_HELP2MAN} --no-info --section=6 --include=${ZINTOR_DATA}/zintor.h2m
            --output=${ZINTOR_MAN_PAGE} $<TARGET_FILE:zintor>
    COMMAND ${ZINTOR_GZIP} -n -9 -f ${ZINTOR_MAN_PAGE}
    DEPENDS zintor ${ZINTOR_DATA}/zintor.h2m VERBATIM)
list(APPEND ZINTOR_DESKTOP_OUTPUTS ${ZINTOR_MAN_PAGE}.gz)
install(FILES ${ZINTOR_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${ZINTOR_DATA}/${ZINTOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The description's releases and the package's changelog both come from CHANGELOG.md.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set(ZINTOR_METAINFO ${CMAKE_BINARY_DIR}/${ZINTOR_APP_ID}.metainfo.xml)
configure_file(${ZINTOR_DATA}/${ZINTOR_APP_ID}.metainfo.xml.in ${ZINTOR_METAINFO} @ONLY)
install(FILES ${ZINTOR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The documents Debian's policy asks for, in the same place for an install from the build folder: the
# machine-readable copyright (the game's MIT licence and the parts compiled into it) and the changelog.
add_custom_command(OUTPUT ${ZINTOR_DEBIAN_CHANGELOG}.gz
    COMMAND ${ZINTOR_GZIP} -n -9 -c ${ZINTOR_DEBIAN_CHANGELOG} > ${ZINTOR_DEBIAN_CHANGELOG}.gz
    DEPENDS ${ZINTOR_DEBIAN_CHANGELOG})
list(APPEND ZINTOR_DESKTOP_OUTPUTS ${ZINTOR_DEBIAN_CHANGELOG}.gz)
install(FILES ${ZINTOR_DATA}/copyright ${ZINTOR_DEBIAN_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ZINTOR_DATA}/zintor.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zintor)

add_custom_target(zintor_desktop_files ALL DEPENDS ${ZINTOR_DESKTOP_OUTPUTS})

# The pictures the AppStream description shows, taken by the game itself in an offscreen GL context:
# `cmake --build build --target screenshots` writes them into build/screenshots/ for the project's page.
set(ZINTOR_SHOTS ${CMAKE_BINARY_DIR}/screenshots)
add_custom_target(screenshots
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZINTOR_SHOTS}/data
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            $<TARGET_FILE:zintor> --data-dir ${ZINTOR_SHOTS}/data --frames 150 --screenshot ${ZINTOR_SHOTS}/main-menu.png
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            $<TARGET_FILE:zintor> --data-dir ${ZINTOR_SHOTS}/data --autoplay perfect --frames 900
            --screenshot ${ZINTOR_SHOTS}/run.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZINTOR_SHOTS}/data
    DEPENDS zintor VERBATIM)
