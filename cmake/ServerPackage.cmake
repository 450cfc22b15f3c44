# zintor-server's install rules and its Debian package (scripts/package), beside the game's. The server's
# files are the install component "server", left out of a plain install and of the game's package:
#   cmake --install build --component server --prefix DIR
# Its package is a CPack configuration of its own (build/CPackServerConfig.cmake): the game's settings
# with the server's name, files and control fields.

find_program(ZINTOR_HELP2MAN help2man REQUIRED)
find_program(ZINTOR_GZIP gzip REQUIRED)

install(TARGETS zintor-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server EXCLUDE_FROM_ALL)

# The manual page: help2man reads the server's --help (which answers before anything starts).
set(ZINTOR_SERVER_MAN_PAGE ${CMAKE_BINARY_DIR}/man/zintor-server.1)
add_custom_command(OUTPUT ${ZINTOR_SERVER_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${ZINTOR_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            --include=${CMAKE_SOURCE_DIR}/data/zintor-server.h2m --output=${ZINTOR_SERVER_MAN_PAGE}
            $<TARGET_FILE:zintor-server>
    COMMAND ${ZINTOR_GZIP} -n -9 -f ${ZINTOR_SERVER_MAN_PAGE}
    DEPENDS zintor-server ${CMAKE_SOURCE_DIR}/data/zintor-server.h2m VERBATIM)
add_custom_target(zintor_server_files ALL DEPENDS ${ZINTOR_SERVER_MAN_PAGE}.gz)
install(FILES ${ZINTOR_SERVER_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT server EXCLUDE_FROM_ALL)

# The service unit and the configuration that lists the packaged game as the judge of its own build's
# runs. Relative here, so that an install into a folder stays in it; the package puts them in /lib and
# /etc (cmake/ServerPackageLayout.cmake).
install(FILES ${CMAKE_SOURCE_DIR}/data/zintor-server.service DESTINATION lib/systemd/system
        COMPONENT server EXCLUDE_FROM_ALL)
set(ZINTOR_SERVER_CONFIG ${CMAKE_BINARY_DIR}/server/config.json)
configure_file(${CMAKE_SOURCE_DIR}/data/zintor-server.config.json.in ${ZINTOR_SERVER_CONFIG} @ONLY)
install(FILES ${ZINTOR_SERVER_CONFIG} DESTINATION etc/zintor-server COMPONENT server EXCLUDE_FROM_ALL)

# Debian's policy: the machine-readable copyright and the changelog (the game's, made from CHANGELOG.md).
set(ZINTOR_SERVER_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zintor-server)
install(FILES ${CMAKE_SOURCE_DIR}/data/zintor-server.copyright DESTINATION ${ZINTOR_SERVER_DOCDIR}
        RENAME copyright COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${ZINTOR_DEBIAN_CHANGELOG}.gz DESTINATION ${ZINTOR_SERVER_DOCDIR}
        COMPONENT server EXCLUDE_FROM_ALL)

install(FILES ${CMAKE_SOURCE_DIR}/data/zintor-server.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zintor-server
        COMPONENT server EXCLUDE_FROM_ALL)

# The maintainer scripts make the service's user and state folder; dpkg wants them executable.
set(ZINTOR_SERVER_CONTROL ${CMAKE_BINARY_DIR}/server/control)
file(MAKE_DIRECTORY ${ZINTOR_SERVER_CONTROL})
foreach(script postinst postrm)
    file(COPY_FILE ${CMAKE_SOURCE_DIR}/data/zintor-server.${script} ${ZINTOR_SERVER_CONTROL}/${script})
    file(CHMOD ${ZINTOR_SERVER_CONTROL}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/data/zintor-server.postinst ${CMAKE_SOURCE_DIR}/data/zintor-server.postrm)
file(WRITE ${ZINTOR_SERVER_CONTROL}/conffiles "/etc/zintor-server/config.json\n")

configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackServerConfig.cmake.in ${CMAKE_BINARY_DIR}/CPackServerConfig.cmake
               @ONLY)
