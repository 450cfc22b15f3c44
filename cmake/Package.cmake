# The Debian package (scripts/package): everything the install rules put under /usr (the game itself in
# /usr/games, cmake/PackageLayout.cmake), its dependencies computed from the binary by dpkg-shlibdeps,
# the binary stripped.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zintor)
set(CPACK_PACKAGE_VENDOR "The Zintor developers")
set(CPACK_PACKAGE_CONTACT "${ZINTOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger arcade game: keep the ball rolling through the tubes")
# Lines of at most 80 characters, as the Debian control file wants them.
set(CPACK_PACKAGE_DESCRIPTION "A portrait, one-finger arcade game. A ball rolls downhill through a chain
of glowing tube segments; each new segment slides from side to side, and you
tap to stop it where the ball can roll on. PERFECT and GOOD placements pay
bonus points, segments grow faster and narrower as the score climbs, and
pickups slow the game down or clear the way.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zintor.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GL and EGL libraries at run time, where dpkg-shlibdeps cannot see them. The fonts are
# links to Debian's font package (an install from the build folder copies them instead).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_ZINTOR_SYSTEM_FILES)
foreach(file ${ZINTOR_FONT} ${ZINTOR_FONT_BOLD})
    get_filename_component(name ${file} NAME)
    list(APPEND CPACK_ZINTOR_SYSTEM_FILES "${name}=${file}")
endforeach()
get_filename_component(name ${ZINTOR_FONT_LICENCE} NAME)
list(APPEND CPACK_ZINTOR_SYSTEM_FILES "${name}=${ZINTOR_FONT_LICENCE_SOURCE}")
set(CPACK_ZINTOR_SHAREDIR ${ZINTOR_INSTALL_SHAREDIR})
set(CPACK_ZINTOR_APP_ID ${ZINTOR_APP_ID})
set(CPACK_ZINTOR_EXECUTABLE zintor)
set(CPACK_ZINTOR_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageLayout.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
