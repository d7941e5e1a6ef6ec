# Installs the build into a fresh prefix, then runs the installed programs
# as a user would: compile the example, dump it and compile the dump, and
# refuse an empty folder. Every man page must be in place.
set(prefix "${BUILD_DIR}/install-test-prefix")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(page rigsmith rigdump respatch)
  if(NOT EXISTS "${prefix}/share/man/man1/${page}.1")
    message(FATAL_ERROR "man page ${page}.1 not installed")
  endif()
endforeach()

set(work "${prefix}/work")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND "${prefix}/bin/rigsmith" "${SOURCE_DIR}/examples/coupe.txt" coupe.cf
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc)
file(SIZE "${work}/coupe.cf" size)
if(NOT rc EQUAL 0 OR NOT size EQUAL 572)
  message(FATAL_ERROR "installed rigsmith: status ${rc}, ${size} bytes")
endif()
execute_process(COMMAND "${prefix}/bin/rigdump" coupe.cf WORKING_DIRECTORY "${work}"
                OUTPUT_FILE "${work}/again.txt" RESULT_VARIABLE rc)
execute_process(COMMAND "${prefix}/bin/rigsmith" again.txt again.cf WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc2)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files coupe.cf again.cf WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE same)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT same EQUAL 0)
  message(FATAL_ERROR "installed rigdump round trip failed: ${rc} ${rc2} ${same}")
endif()

execute_process(COMMAND "${prefix}/bin/respatch" WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT out STREQUAL "filesize mismatch, aborted!\n" OR rc EQUAL 0)
  message(FATAL_ERROR "installed respatch: status ${rc}, output '${out}'")
endif()
file(REMOVE_RECURSE "${prefix}")
