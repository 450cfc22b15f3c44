# Run by CPack on its staging folder, before the package is made: the package links its fonts to the
# files of Debian's font package, on which it depends, instead of carrying copies of them.
foreach(font ${CPACK_ZINTOR_SYSTEM_FONTS})
    get_filename_component(name ${font} NAME)
    set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ZINTOR_SHAREDIR}/${name})
    if(NOT EXISTS ${staged})
        message(FATAL_ERROR "the package should hold ${staged}")
    endif()
    # Relative, as links within /usr should be: ../fonts/truetype/dejavu/DejaVuSans.ttf.
    file(RELATIVE_PATH target ${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ZINTOR_SHAREDIR} ${font})
    file(REMOVE ${staged})
    file(CREATE_LINK ${target} ${staged} SYMBOLIC)
endforeach()
