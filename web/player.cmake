# The windowed player as a web page, in ${CMAKE_BINARY_DIR}/page: index.html
# (ours), longshot.js and .wasm, longshot.data (content/ preloaded at /content)
# and the web app manifest. Included by apps/player/CMakeLists.txt in the web build.
set(page ${CMAKE_BINARY_DIR}/page)
set(web ${CMAKE_SOURCE_DIR}/web)
set_target_properties(longshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page} SUFFIX ".js")
# OpenGL ES 3.0 and GLSL ES 3.00 (apps/player/gl.h, shader_source.h): WebGL 2.
target_compile_definitions(longshot PRIVATE LONGSHOT_GLES)

# SHELL: keeps each flag with its value (CMake drops repeated options).
set(preloads "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content" "SHELL:--exclude-file *.md")

target_link_options(longshot PRIVATE
  # A page, not a Node program: the tests' and the runner's defaults undone.
  -O3 -sNODERAWFS=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL 2.26 expects two functions of a newer emscripten's library; their
  # names start with $, which make would eat, so they come from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-library-funcs.json
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"ccall\"]"
  -lidbfs.js "SHELL:--pre-js ${web}/pre.js"
  ${preloads})

# Relink when the content or the page's script changes, so the data follows.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET longshot APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${content_files})

set(page_files ${web}/index.html ${web}/manifest.webmanifest ${web}/icon.svg)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${page}/
  DEPENDS ${page_files}
  COMMENT "The page around the game")
