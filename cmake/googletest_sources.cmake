# GoogleTest built from the sources that Debian's googletest package keeps:
# the way for toolchains with no GoogleTest of their own (emscripten,
# mingw-w64), and for hosts where only the sources are installed. Set the
# toolchain's own gtest_* options before calling it.
function(add_googletest_from_sources)
  set(sources /usr/src/googletest)
  if(NOT EXISTS ${sources}/CMakeLists.txt)
    message(FATAL_ERROR "The tests need GoogleTest, which is not installed. On Debian and Ubuntu, "
                        "tests/run.sh installs it (libgtest-dev) and runs every test; elsewhere install "
                        "GoogleTest, or configure without -DBUILD_TESTING=ON to build the programs alone.")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${sources} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()
