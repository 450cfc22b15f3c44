# The web build's programs, from the same sources as the desktop's:
#   zintor.js + zintor.wasm + zintor.data, loaded by index.html: the game in a phone's browser;
#   with -DZINTOR_WEB_NODE=ON also zintor_node.js + zintor_node.wasm: the same game for node, headless,
#   for whoever checks a browser's runs outside one (it is not built unless asked for).
# Included by CMakeLists.txt when building with emscripten (scripts/web); the page itself is web/.

# scripts/web names in the cache how the libraries were optimised, so that a change configures anew.
message(STATUS "The web build and its libraries are optimised as ${ZINTOR_WEB_OPTIMISATION}")

# CMake would take the $ of these JavaScript names for its own, so they go through a file.
set(ZINTOR_WEB_JS_FUNCTIONS ${CMAKE_BINARY_DIR}/web-js-functions.json)
file(WRITE ${ZINTOR_WEB_JS_FUNCTIONS}
     "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")

set(ZINTOR_WEB_COMMON_LINK_OPTIONS
    -sALLOW_MEMORY_GROWTH=1
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # SDL's audio and event code calls these from JavaScript; the linker cannot see that.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZINTOR_WEB_JS_FUNCTIONS}"
    -sEXPORTED_FUNCTIONS=_main,_free
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS)

# The page: WebGL 2 (the renderer's GLES 3.0), the saved folders on IndexedDB, the shipped files (the
# language files and the fonts) packed into zintor.data and unpacked to /assets.
target_link_options(zintor PRIVATE ${ZINTOR_WEB_COMMON_LINK_OPTIONS}
    -sENVIRONMENT=web
    -lidbfs.js
    --preload-file ${CMAKE_BINARY_DIR}/assets@/assets)
set_target_properties(zintor PROPERTIES SUFFIX .js LINK_DEPENDS "${ZINTOR_STAGED_FILES}")
add_dependencies(zintor zintor_shipped_files)

option(ZINTOR_WEB_NODE "Also build the game for node (zintor_node.js), headless" OFF)
if(ZINTOR_WEB_NODE)
    add_executable(zintor_node src/main.cpp)
    target_link_libraries(zintor_node PRIVATE zintor_game)
    target_link_options(zintor_node PRIVATE ${ZINTOR_WEB_COMMON_LINK_OPTIONS}
        -sENVIRONMENT=node -sEXIT_RUNTIME=1
        --embed-file ${CMAKE_BINARY_DIR}/assets@/assets)
    set_target_properties(zintor_node PROPERTIES SUFFIX .js LINK_DEPENDS "${ZINTOR_STAGED_FILES}")
    add_dependencies(zintor_node zintor_shipped_files)
endif()

# The installable page: index.html, the web app manifest and the icons a browser asks for (the tab's,
# the home screen's at 180 (Apple's), 192 and 512, and one for masks that fills its square), drawn from
# the game's own SVG.
find_program(ZINTOR_RSVG_CONVERT rsvg-convert REQUIRED)
set(ZINTOR_ICON_SVG ${CMAKE_SOURCE_DIR}/data/${ZINTOR_APP_ID}.svg)
set(ZINTOR_WEB_PAGE_OUTPUTS)
foreach(file index.html manifest.webmanifest)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
    list(APPEND ZINTOR_WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/icon.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${ZINTOR_ICON_SVG} ${CMAKE_BINARY_DIR}/icons/icon.svg
    DEPENDS ${ZINTOR_ICON_SVG} VERBATIM)
list(APPEND ZINTOR_WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/icons/icon.svg)
foreach(size 32 180 192 512)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/icon-${size}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
        COMMAND ${ZINTOR_RSVG_CONVERT} --width ${size} --height ${size}
                --output ${CMAKE_BINARY_DIR}/icons/icon-${size}.png ${ZINTOR_ICON_SVG}
        DEPENDS ${ZINTOR_ICON_SVG} VERBATIM)
    list(APPEND ZINTOR_WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/icons/icon-${size}.png)
endforeach()
# A mask cuts the icon to the phone's own shape: the tile's rounded corners are filled with the sky.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND ${ZINTOR_RSVG_CONVERT} --width 512 --height 512 --background-color \#140a2e
            --output ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png ${ZINTOR_ICON_SVG}
    DEPENDS ${ZINTOR_ICON_SVG} VERBATIM)
list(APPEND ZINTOR_WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png)
add_custom_target(zintor_page ALL DEPENDS ${ZINTOR_WEB_PAGE_OUTPUTS})

# The service worker keeps every file of this version of the game (its list, and a version made from
# their contents) for offline play. Paths relative to the build folder; "./" is the page's own address.
set(ZINTOR_WEB_GAME_FILES zintor.js zintor.wasm zintor.data)
set(ZINTOR_WEB_OFFLINE_FILES ${ZINTOR_WEB_GAME_FILES})
foreach(output ${ZINTOR_WEB_PAGE_OUTPUTS})
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${output})
    list(APPEND ZINTOR_WEB_OFFLINE_FILES ${relative})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_BINARY_DIR} "-DFILES=${ZINTOR_WEB_OFFLINE_FILES}"
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in -DOUTPUT=${CMAKE_BINARY_DIR}/sw.js
            -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    DEPENDS zintor ${CMAKE_BINARY_DIR}/zintor.js ${ZINTOR_WEB_PAGE_OUTPUTS} ${CMAKE_SOURCE_DIR}/web/sw.js.in
            ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    VERBATIM)

# Precompressed beside each file that compresses (scripts/web and the server send the one the browser
# takes): gzip always, brotli where Debian's tool is installed.
find_program(ZINTOR_GZIP gzip REQUIRED)
find_program(ZINTOR_BROTLI brotli)
set(ZINTOR_WEB_COMPRESSED)
foreach(file zintor.js zintor.wasm zintor.data index.html manifest.webmanifest icons/icon.svg sw.js)
    set(commands COMMAND ${ZINTOR_GZIP} -9 -n -k -f ${CMAKE_BINARY_DIR}/${file})
    set(outputs ${CMAKE_BINARY_DIR}/${file}.gz)
    if(ZINTOR_BROTLI)
        list(APPEND commands COMMAND ${ZINTOR_BROTLI} -q 11 -k -f ${CMAKE_BINARY_DIR}/${file})
        list(APPEND outputs ${CMAKE_BINARY_DIR}/${file}.br)
    endif()
    add_custom_command(OUTPUT ${outputs} ${commands}
        DEPENDS zintor ${CMAKE_BINARY_DIR}/zintor.js ${CMAKE_BINARY_DIR}/sw.js ${ZINTOR_WEB_PAGE_OUTPUTS} VERBATIM)
    list(APPEND ZINTOR_WEB_COMPRESSED ${outputs})
endforeach()
add_custom_target(zintor_web_offline ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js ${ZINTOR_WEB_COMPRESSED})
