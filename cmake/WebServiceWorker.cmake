# Writes the service worker (OUTPUT) from its template: the list of files it keeps for offline play
# (FILES, relative to FOLDER) and a version made from their contents, so that any changed file makes a
# new version, and an unchanged build the same one.
#   cmake -DFOLDER=... -DFILES="a;b" -DTEMPLATE=web/sw.js.in -DOUTPUT=.../sw.js -P cmake/WebServiceWorker.cmake
set(hashes "")
set(quoted "\"./\"")
foreach(file ${FILES})
    file(SHA256 ${FOLDER}/${file} hash)
    string(APPEND hashes "${hash} ${file}\n")
    string(APPEND quoted ", \"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 ZINTOR_WEB_VERSION)
set(ZINTOR_WEB_FILES ${quoted})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
