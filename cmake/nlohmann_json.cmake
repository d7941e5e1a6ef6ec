# nlohmann/json, the header-only JSON library of the language server
# (Debian: nlohmann-json3-dev), as the target nlohmann_json.
#
# Only the library's own folder goes on the include path, copied into the
# build tree: a cross build (mingw-w64) takes the header from the build
# machine, which must not put the rest of the build machine's /usr/include
# in front of the cross compiler's own headers.
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "rigcheck's language server needs the header-only JSON library nlohmann/json: "
                      "on Debian and Ubuntu, apt-get install nlohmann-json3-dev; elsewhere, set "
                      "NLOHMANN_JSON_INCLUDE_DIR to the folder that holds nlohmann/json.hpp")
endif()
set(nlohmann_json_copy ${CMAKE_BINARY_DIR}/nlohmann_json)
file(COPY ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${nlohmann_json_copy})
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${nlohmann_json_copy})
