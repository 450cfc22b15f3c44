# Run by CPack on zintor-server's staging folder, before its package is made: the service unit goes to
# /lib/systemd/system, where Debian 12's systemd reads a package's units, and the configuration to /etc.

set(root ${CPACK_TEMPORARY_DIRECTORY})
set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})
foreach(folder lib/systemd etc)
    if(NOT IS_DIRECTORY ${usr}/${folder})
        message(FATAL_ERROR "the server's package should hold ${usr}/${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(RENAME ${usr}/${folder} ${root}/${folder})
endforeach()
file(GLOB left ${usr}/lib/*)
if(NOT left)
    file(REMOVE_RECURSE ${usr}/lib)
endif()

# Stripped as Debian strips: without the compilers' notes either.
execute_process(COMMAND ${CPACK_ZINTOR_STRIP} --remove-section=.comment --remove-section=.note
                        ${usr}/bin/zintor-server COMMAND_ERROR_IS_FATAL ANY)
