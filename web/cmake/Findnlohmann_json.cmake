# nlohmann-json for the browser build: header-only, from web/deps.sh's prefix.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${LONGSHOT_WEB_DEPS}/prefix/include")
endif()
set(nlohmann_json_FOUND TRUE)
