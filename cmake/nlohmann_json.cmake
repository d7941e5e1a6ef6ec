# nlohmann/json, the header-only JSON library of the language server, as the
# target nlohmann_json. The release the project is built and tested with is
# kept in third_party/, so the programs build on a machine that has nothing
# but CMake and a compiler, and every build (native, cross, WebAssembly)
# reads the same headers. Only that folder goes on the include path: a cross
# build must never see the build machine's /usr/include.
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/third_party/nlohmann_json/include)
