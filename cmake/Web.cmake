# The browser build's libraries, under the same target names the desktop build finds, so the
# engine and the game link the same way on both. SDL2, SDL2_ttf, SDL2_mixer, SDL2_image, FreeType,
# Box2D and SQLite come from scripts/build-web-libs (GAPSTRIKE_WEB_LIBS is the prefix it prints);
# nlohmann-json, fmt (header-only mode) and CLI11 are header libraries: the host's headers serve.
# Emscripten's own SDL port is not used: it would download its sources at build time.
set(GAPSTRIKE_WEB_LIBS "" CACHE PATH "Prefix of the libraries built by scripts/build-web-libs")
if(NOT EXISTS "${GAPSTRIKE_WEB_LIBS}/.complete")
  message(FATAL_ERROR "GAPSTRIKE_WEB_LIBS ('${GAPSTRIKE_WEB_LIBS}') holds no finished library build: "
                      "run scripts/build-web-libs and pass the folder it prints (make web does both)")
endif()
set(WEB_LIB_DIR "${GAPSTRIKE_WEB_LIBS}/lib")

# The host's header-only libraries, each seen through a folder of its own, so that the rest of
# /usr/include (the host's C library) never reaches the browser build.
set(WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${WEB_HOST_HEADERS}")
foreach(dir nlohmann fmt CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
endforeach()

function(web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(files "")
  foreach(name ${ARGN})
    list(APPEND files "${WEB_LIB_DIR}/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

web_library(SDL2::SDL2 SDL2)
target_include_directories(SDL2::SDL2 INTERFACE "${GAPSTRIKE_WEB_LIBS}/include/SDL2")
web_library(PkgConfig::SDL2X SDL2_ttf SDL2_mixer SDL2_image harfbuzz freetype png16 z SDL2)
web_library(box2d::box2d box2d)
target_include_directories(box2d::box2d INTERFACE "${GAPSTRIKE_WEB_LIBS}/include")
web_library(SQLite::SQLite3 sqlite3)
target_include_directories(SQLite::SQLite3 INTERFACE "${GAPSTRIKE_WEB_LIBS}/include")
foreach(target nlohmann_json::nlohmann_json fmt::fmt CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE "${WEB_HOST_HEADERS}")
endforeach()
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions are part of the game's error handling: on in every object and in the link.
add_compile_options(-fexceptions)
# core/Coroutine.h brings libc++ 13's experimental coroutines under std, knowingly.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page's files (the shell page, its script, the manifest, the service worker) next to the
# game's .js, .wasm and packed assets in GAPSTRIKE_WEB_OUTPUT: the folder a web server serves.
set(GAPSTRIKE_WEB_OUTPUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and the game's files go")

# SDL's web audio calls these helpers, which emcc includes only for its own SDL port. (A file,
# because a "$" does not survive the generator's and the shell's quoting.)
set(WEB_JS_HELPERS "${CMAKE_BINARY_DIR}/js-helpers.json")
file(WRITE "${WEB_JS_HELPERS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The small faces packed with the game (scripts/subset-fonts), and the full ones served beside it.
set(WEB_SMALL_FACES "${CMAKE_BINARY_DIR}/small-faces")
file(GLOB WEB_FULL_FACES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf")
file(GLOB_RECURSE WEB_ASSET_TEXTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json")
add_custom_command(OUTPUT "${WEB_SMALL_FACES}/DejaVuSans.ttf"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/subset-fonts" "${CMAKE_SOURCE_DIR}/assets" "${WEB_SMALL_FACES}"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/subset-fonts" ${WEB_FULL_FACES} ${WEB_ASSET_TEXTS} VERBATIM)

# A profiling build keeps the functions' names in the wasm (its name section), so that a browser's
# performance trace names them; the code is optimised as in the release build.
option(GAPSTRIKE_WEB_PROFILING "Keep function names in the wasm for profiling" OFF)

function(gapstrike_web_executable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${GAPSTRIKE_WEB_OUTPUT}")
  if(GAPSTRIKE_WEB_PROFILING)
    target_link_options(${target} PRIVATE --profiling-funcs)
  endif()
  target_link_options(${target} PRIVATE
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_JS_HELPERS}"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=134217728"
    "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s FETCH=1" "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall"
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file */assets/fonts"
    "SHELL:--preload-file ${WEB_SMALL_FACES}@/assets/fonts")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files} "${WEB_SMALL_FACES}/DejaVuSans.ttf")
  add_custom_target(${target}_small_faces DEPENDS "${WEB_SMALL_FACES}/DejaVuSans.ttf")
  add_dependencies(${target} ${target}_small_faces)
  file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
  list(REMOVE_ITEM page_files "${CMAKE_SOURCE_DIR}/web/sw.js")  # written with the build's list below
  set(copied "")
  set(build_files gapstrike.js gapstrike.wasm gapstrike.data)
  foreach(file ${page_files})
    get_filename_component(name "${file}" NAME)
    add_custom_command(OUTPUT "${GAPSTRIKE_WEB_OUTPUT}/${name}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${GAPSTRIKE_WEB_OUTPUT}/${name}"
      DEPENDS "${file}" VERBATIM)
    list(APPEND copied "${GAPSTRIKE_WEB_OUTPUT}/${name}")
    list(APPEND build_files "${name}")
  endforeach()
  # The game's own backdrop, shown while the game loads and beside it in landscape.
  add_custom_command(OUTPUT "${GAPSTRIKE_WEB_OUTPUT}/backdrop.svg"
    COMMAND "${CMAKE_SOURCE_DIR}/tools/art-to-svg" "${CMAKE_SOURCE_DIR}/assets/art/menu/background.json"
            "${GAPSTRIKE_WEB_OUTPUT}/backdrop.svg"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/art-to-svg" "${CMAKE_SOURCE_DIR}/assets/art/menu/background.json" VERBATIM)
  list(APPEND copied "${GAPSTRIKE_WEB_OUTPUT}/backdrop.svg")
  list(APPEND build_files backdrop.svg)
  # The full faces, fetched by the page only when a text needs them (web/page.js, fetchFace).
  foreach(face ${WEB_FULL_FACES})
    get_filename_component(name "${face}" NAME)
    set(to "${GAPSTRIKE_WEB_OUTPUT}/fonts/full/${name}")
    if(name STREQUAL "DroidSansFallback.ttf")
      set(to "${GAPSTRIKE_WEB_OUTPUT}/fonts/${name}")
    endif()
    add_custom_command(OUTPUT "${to}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${face}" "${to}"
      DEPENDS "${face}" VERBATIM)
    list(APPEND copied "${to}")
  endforeach()
  # The colour emoji face (Debian's fonts-noto-color-emoji, with its licence) is served beside the
  # page too, fetched the first time a text holds an emoji.
  foreach(pair "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf|NotoColorEmoji.ttf"
               "/usr/share/doc/fonts-noto-color-emoji/copyright|LICENSE-NotoColorEmoji.txt")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 name)
    add_custom_command(OUTPUT "${GAPSTRIKE_WEB_OUTPUT}/fonts/${name}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${from}" "${GAPSTRIKE_WEB_OUTPUT}/fonts/${name}"
      DEPENDS "${from}" VERBATIM)
    list(APPEND copied "${GAPSTRIKE_WEB_OUTPUT}/fonts/${name}")
  endforeach()
  # The list of one build's files with their hashes, for the page and the service worker.
  string(REPLACE ";" "," build_files_arg "${build_files}")
  add_custom_command(OUTPUT "${GAPSTRIKE_WEB_OUTPUT}/build.js" "${GAPSTRIKE_WEB_OUTPUT}/sw.js"
    COMMAND ${CMAKE_COMMAND} "-DSITE=${GAPSTRIKE_WEB_OUTPUT}" "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js"
            "-DFILES=${build_files_arg}" -P "${CMAKE_SOURCE_DIR}/cmake/WebBuildFiles.cmake"
    DEPENDS ${target} ${copied} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/cmake/WebBuildFiles.cmake"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${copied} "${GAPSTRIKE_WEB_OUTPUT}/build.js")
endfunction()

# wasm-ld, like lld, finds symbols in archives whatever their order; it takes the group flags of
# the engine's libraries (which refer to one another) as they are.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)

# The browser's side of the engine's HTTP client on its own, for the browser tests (web.test.js
# serves this folder with gapstrike-server --web): a page outside the game's folder.
function(gapstrike_web_probe target source)
  set(dir "${CMAKE_BINARY_DIR}/web-tests")
  add_executable(${target} "${source}")
  target_link_libraries(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}")
  target_link_options(${target} PRIVATE "SHELL:-s FETCH=1" "SHELL:-s EXIT_RUNTIME=0")
  # The module's settings in a file of their own: the service's Content-Security-Policy runs no
  # inline script.
  file(WRITE "${dir}/${target}-module.js"
    "var Module = { arguments: decodeURIComponent(location.search.slice(1)).split(' '),\n"
    "               print: (t) => console.log(t), printErr: (t) => console.error(t) };\n")
  file(WRITE "${dir}/${target}.html"
    "<!doctype html><meta charset=utf-8><title>${target}</title>\n"
    "<script src=${target}-module.js></script><script src=${target}.js></script>\n")
endfunction()
