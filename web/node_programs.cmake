# Included after project() in the browser build (web/toolchain.cmake): what
# every program of the game's project links (not CMake's own trial programs).
if(NOT PROJECT_NAME STREQUAL "Longshot")
  return()
endif()
add_library(longshot_node_pid STATIC ${CMAKE_CURRENT_LIST_DIR}/node_pid.c)
link_libraries(longshot_node_pid)
