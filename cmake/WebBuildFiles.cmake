# Run as a script (cmake -P) after the browser build's files are in SITE: lists the files one
# build is made of, with their sizes and SHA-256 hashes, for the page (build.js: the loading bar's
# sizes) and for the service worker (sw.js from TEMPLATE: the build it installs whole or not at
# all). The build's name is made from the hashes, so each build has its own cache.
#   cmake -DSITE=DIR -DTEMPLATE=web/sw.js -DFILES=a,b,... -P WebBuildFiles.cmake
function(describe names out_json out_hashes)
  set(json "")
  set(hashes "")
  foreach(name ${names})
    file(SHA256 "${SITE}/${name}" sha)
    file(SIZE "${SITE}/${name}" size)
    string(APPEND json "    \"${name}\": { \"size\": ${size}, \"sha256\": \"${sha}\" },\n")
    string(APPEND hashes "${sha}")
  endforeach()
  string(REGEX REPLACE ",\n$" "\n" json "${json}")
  set(${out_json} "${json}" PARENT_SCOPE)
  set(${out_hashes} "${hashes}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" FILES "${FILES}")
describe("${FILES}" page_json hashes)
string(SHA256 id "${hashes}")
string(SUBSTRING "${id}" 0 16 id)
set(build_js "// This build's files (written by the build): the page's loading bar reads their sizes.\n"
             "self.gapstrikeBuild = {\n  \"id\": \"${id}\",\n  \"files\": {\n${page_json}  }\n};\n")
file(WRITE "${SITE}/build.js.new" ${build_js})
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SITE}/build.js.new" "${SITE}/build.js")
file(REMOVE "${SITE}/build.js.new")

describe("${FILES};build.js" worker_json hashes)
file(READ "${TEMPLATE}" worker)
set(marker "/* the build's files, written by the build */ null")
string(FIND "${worker}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "${TEMPLATE} has no place for the build's files (${marker})")
endif()
string(REPLACE "${marker}" "{\n  \"id\": \"${id}\",\n  \"files\": {\n${worker_json}  }\n}" worker "${worker}")
file(WRITE "${SITE}/sw.js.new" "${worker}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SITE}/sw.js.new" "${SITE}/sw.js")
file(REMOVE "${SITE}/sw.js.new")
