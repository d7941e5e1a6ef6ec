# Read by cpack before it makes each package.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_CARMOD_STATIC_PROGRAMS)
  message(FATAL_ERROR "A Debian package links the programs against the system's C and C++ libraries, "
                      "and this build links them statically: make the package with packaging/deb.sh "
                      "(or configure a build with -DSTATIC_PROGRAMS=OFF).")
endif()
