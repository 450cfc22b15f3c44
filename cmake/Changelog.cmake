# The project's one list of changes, CHANGELOG.md, read at configure time into the two forms that ship:
# the AppStream description's <release> elements (ZINTOR_APPSTREAM_RELEASES) and the Debian changelog
# (ZINTOR_DEBIAN_CHANGELOG, a file in the build folder, gzipped at build time). A release is a heading
# "## <version> (<yyyy-mm-dd>)" followed by "- " items; the newest comes first and must be this project's
# version.

set(ZINTOR_CHANGELOG ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZINTOR_CHANGELOG})
file(STRINGS ${ZINTOR_CHANGELOG} ZINTOR_CHANGELOG_LINES ENCODING UTF-8)

set(ZINTOR_APPSTREAM_RELEASES "")
set(ZINTOR_DEBIAN_CHANGELOG_TEXT "")
set(ZINTOR_RELEASE_VERSIONS)

# Closes the release being read: its items become a list in both forms.
macro(zintor_close_release)
    if(DEFINED release_version)
        if(release_items STREQUAL "")
            message(FATAL_ERROR "CHANGELOG.md: release ${release_version} lists no changes")
        endif()
        string(APPEND ZINTOR_APPSTREAM_RELEASES
               "    <release version=\"${release_version}\" date=\"${release_date}\">\n"
               "      <description>\n        <ul>\n${release_xml}        </ul>\n      </description>\n"
               "    </release>\n")
        execute_process(COMMAND date -u -R -d "${release_date} 00:00:00 UTC" OUTPUT_VARIABLE release_rfc_date
                        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND ZINTOR_DEBIAN_CHANGELOG_TEXT
               "zintor (${release_version}) unstable; urgency=medium\n\n${release_items}\n"
               " -- ${ZINTOR_MAINTAINER}  ${release_rfc_date}\n\n")
        unset(release_version)
    endif()
endmacro()

foreach(line IN LISTS ZINTOR_CHANGELOG_LINES)
    if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        zintor_close_release()
        set(release_version ${CMAKE_MATCH_1})
        set(release_date ${CMAKE_MATCH_2})
        set(release_items "")
        set(release_xml "")
        list(APPEND ZINTOR_RELEASE_VERSIONS ${release_version})
    elseif(line MATCHES "^## ")
        message(FATAL_ERROR "CHANGELOG.md: \"${line}\" is not \"## <version> (<yyyy-mm-dd>)\"")
    elseif(DEFINED release_version AND line MATCHES "^- (.+)$")
        set(item ${CMAKE_MATCH_1})
        string(APPEND release_items "  * ${item}\n")
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        string(APPEND release_xml "          <li>${item}</li>\n")
    endif()
endforeach()
zintor_close_release()

list(GET ZINTOR_RELEASE_VERSIONS 0 ZINTOR_NEWEST_RELEASE)
if(NOT ZINTOR_NEWEST_RELEASE STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${ZINTOR_NEWEST_RELEASE}, the project's version "
                        "is ${PROJECT_VERSION}: add a release for it")
endif()
string(STRIP "${ZINTOR_DEBIAN_CHANGELOG_TEXT}" ZINTOR_DEBIAN_CHANGELOG_TEXT)
set(ZINTOR_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog)
# Written only when it changed, so a configure does not remake the gzipped copy.
set(previous "")
if(EXISTS ${ZINTOR_DEBIAN_CHANGELOG})
    file(READ ${ZINTOR_DEBIAN_CHANGELOG} previous)
endif()
if(NOT previous STREQUAL "${ZINTOR_DEBIAN_CHANGELOG_TEXT}\n")
    file(WRITE ${ZINTOR_DEBIAN_CHANGELOG} "${ZINTOR_DEBIAN_CHANGELOG_TEXT}\n")
endif()
