# Run by CPack on its staging folder, before the package is made: what makes the package a Debian one
# where an install from the build folder differs.

set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(share ${usr}/${CPACK_ZINTOR_SHAREDIR})

# The fonts and their licence are links to the files of Debian's font package, on which the package
# depends, instead of copies of them.
foreach(pair ${CPACK_ZINTOR_SYSTEM_FILES})
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 name)
    list(GET pair 1 system)
    set(staged ${share}/${name})
    if(NOT EXISTS ${staged})
        message(FATAL_ERROR "the package should hold ${staged}")
    endif()
    # Relative, as links within /usr should be: ../fonts/truetype/dejavu/DejaVuSans.ttf.
    file(RELATIVE_PATH target ${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ZINTOR_SHAREDIR} ${system})
    file(REMOVE ${staged})
    file(CREATE_LINK ${target} ${staged} SYMBOLIC)
endforeach()

# Debian's games live in /usr/games, and the menu entry names the game by that path. The game finds its
# files from its own place (../share/zintor), the same from games/ as from bin/.
set(binary ${usr}/games/${CPACK_ZINTOR_EXECUTABLE})
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/${CPACK_ZINTOR_EXECUTABLE} ${binary})
file(GLOB left ${usr}/bin/*)
if(NOT left)
    file(REMOVE_RECURSE ${usr}/bin)
endif()
set(entry ${usr}/share/applications/${CPACK_ZINTOR_APP_ID}.desktop)
file(READ ${entry} text)
string(REGEX REPLACE "\nExec=${CPACK_ZINTOR_EXECUTABLE}" "\nExec=/usr/games/${CPACK_ZINTOR_EXECUTABLE}" text "${text}")
file(WRITE ${entry} "${text}")

# Stripped as Debian strips: without the compilers' notes either.
execute_process(COMMAND ${CPACK_ZINTOR_STRIP} --remove-section=.comment --remove-section=.note ${binary}
                COMMAND_ERROR_IS_FATAL ANY)
