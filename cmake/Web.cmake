# The web build's two programs, from the same sources as the desktop's:
#   zintor.js + zintor.wasm + zintor.data, loaded by index.html: the game in a phone's browser;
#   zintor_node.js + zintor_node.wasm: the same game for node, headless, to compare its runs with the
#   desktop's.
# Included by CMakeLists.txt when building with emscripten (scripts/web); the page itself is web/.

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

add_executable(zintor_node src/main.cpp)
target_link_libraries(zintor_node PRIVATE zintor_game)
target_link_options(zintor_node PRIVATE ${ZINTOR_WEB_COMMON_LINK_OPTIONS}
    -sENVIRONMENT=node -sEXIT_RUNTIME=1
    --embed-file ${CMAKE_BINARY_DIR}/assets@/assets)
set_target_properties(zintor_node PROPERTIES SUFFIX .js LINK_DEPENDS "${ZINTOR_STAGED_FILES}")
add_dependencies(zintor_node zintor_shipped_files)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
    DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(zintor_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
