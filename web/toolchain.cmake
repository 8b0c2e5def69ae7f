# The browser build: Debian's emscripten, with the dependencies web/deps.sh
# builds for it (from Debian's source packages, cached outside the work tree).
#   cmake --preset web && cmake --build build-web      (or: make web)
# Each configure asks web/deps.sh for the folder of the dependencies (it builds
# them the first time, and answers in a second after); $LONGSHOT_WEB_DEPS names
# one instead.
if(DEFINED ENV{LONGSHOT_WEB_DEPS})
  set(LONGSHOT_WEB_DEPS "$ENV{LONGSHOT_WEB_DEPS}")
elseif(NOT LONGSHOT_WEB_DEPS)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/deps.sh OUTPUT_VARIABLE deps_out
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE deps_rc)
  if(NOT deps_rc EQUAL 0)
    message(FATAL_ERROR "web/deps.sh failed (${deps_rc})")
  endif()
  string(REGEX REPLACE ".*\n" "" LONGSHOT_WEB_DEPS "${deps_out}")
endif()
# try_compile projects read this file again: hand them the folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LONGSHOT_WEB_DEPS)

# Our emscripten config (cache not frozen, in the dependencies' folder), for
# configuring here and, through the launchers, for every compile and link.
set(ENV{EM_CONFIG} "${LONGSHOT_WEB_DEPS}/emscripten.config")
# Its JavaScript optimiser needs Debian's node-acorn.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(em_env ${CMAKE_COMMAND} -E env EM_CONFIG=${LONGSHOT_WEB_DEPS}/emscripten.config NODE_PATH=/usr/share/nodejs)
find_program(LONGSHOT_CCACHE ccache)
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${em_env} ${LONGSHOT_CCACHE})
  set(CMAKE_${lang}_LINKER_LAUNCHER ${em_env})
endforeach()

# Node 20 loads emscripten 3.1.6's output only without its fetch.
find_program(LONGSHOT_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LONGSHOT_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Before the sysroot, whose SDL2 config would ask for the downloading SDL port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${LONGSHOT_WEB_DEPS}/prefix")
# Header-only libraries and the browser's GL: small find modules of our own.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cmake)  # before emscripten's own FindOpenGL

# The engine reports content errors by exception. Programs run under Node with
# the host's files (the headless runner, the tests); the page overrides both.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
# Its clang 14 takes the coroutines from <experimental/coroutine> (engine/compat)
# and says so at every coroutine.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -Wno-deprecated-experimental-coroutine")
# Linking optimises the whole program again; -O1 keeps the many test programs
# quick to link (the page links at -O3, web/player.cmake).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-O1 -fexceptions -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1")

# Components register from static initialisers, so the engine links whole;
# CMake knows no whole-archive feature for this platform, emcc's linker does.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# pkg-config finds the dependencies' own .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${LONGSHOT_WEB_DEPS}/prefix/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Every program gets a process id of its own under Node (web/node_pid.c).
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/node_programs.cmake)
