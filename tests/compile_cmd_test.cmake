# compile.cmd as a Windows modder uses it: texts and car files dropped on it
# at once, run by cmd under Wine from an install of the build (the layout of
# the zip). Each dropped file must end as the table below says, and the
# window must wait for a key at the end.
#
#   cmake -DBUILD_DIR=build-windows -DSOURCE_DIR=. -DEMULATOR=cmake/wine-run.sh
#         -P tests/compile_cmd_test.cmake
cmake_minimum_required(VERSION 3.20)
file(REAL_PATH "${BUILD_DIR}" BUILD_DIR)
file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
set(scratch "${BUILD_DIR}/compile-cmd-test")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${scratch}/install"
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()

# cmd takes Windows paths; Wine shows the root of the system as Z:.
function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

set(drop "${scratch}/drop")
file(MAKE_DIRECTORY "${drop}")
set(car "${SOURCE_DIR}/rigsmith/tests/golden/coupe.cf")
set(dump "${SOURCE_DIR}/rigdump/tests/golden/coupe.txt")
file(COPY_FILE "${SOURCE_DIR}/examples/coupe.txt" "${drop}/good car.txt")
file(WRITE "${drop}/warned.txt" "mass 1,500\nftire 225/50 R16\nrtire 225/50 R16\n")
file(WRITE "${drop}/broken.txt" "redlin 7000\nftire 225/50 R16\nrtire 225/50 R16\n")
file(WRITE "${drop}/broken.cf" "the last good car file")
file(COPY_FILE "${car}" "${drop}/R&D (v2).cf")
file(COPY_FILE "${car}" "${drop}/taken.cf")
file(WRITE "${drop}/taken.txt" "the modder's own text")
set(dropped "good car.txt" warned.txt broken.txt "R&D (v2).cf" taken.cf)

windows_path("${scratch}/install/compile.cmd" script)
set(arguments)
foreach(name IN LISTS dropped)
  windows_path("${drop}/${name}" path)
  list(APPEND arguments "${path}")
endforeach()
# A key for the wait at the end, as the user presses it.
file(WRITE "${scratch}/key" "\n")
execute_process(COMMAND ${EMULATOR} cmd /c "${script}" ${arguments} WORKING_DIRECTORY "${drop}"
                INPUT_FILE "${scratch}/key" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r\n" "\n" out "${out}${err}")

set(failures "")
function(fail what)
  set(failures "${failures}  ${what}\n" PARENT_SCOPE)
endfunction()
function(differs a b out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${a}" "${b}" RESULT_VARIABLE rc)
  set(${out} ${rc} PARENT_SCOPE)
endfunction()

differs("${drop}/good car.cf" "${car}" differ)
if(differ OR NOT out MATCHES "\"good car.txt\": compiled to \"good car.cf\"")
  fail("good car.txt not compiled to the committed car file, or not said so")
endif()
file(SIZE "${drop}/warned.cf" size)
if(NOT size EQUAL 572 OR NOT out MATCHES "warned.txt:1:7: warning: ")
  fail("warned.txt not compiled, or its warning not shown")
endif()
file(READ "${drop}/broken.cf" kept)
if(NOT kept STREQUAL "the last good car file" OR NOT out MATCHES "broken.txt:1:1: error: 'redlin' is not a key"
   OR NOT out MATCHES "\"broken.txt\": not compiled; \"broken.cf\" is as it was" OR out MATCHES "can't parse")
  fail("broken.txt: not its error alone, or broken.cf not kept")
endif()
# rigdump prints to the console's text stream, with CR LF, as Notepad wants.
file(READ "${dump}" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${scratch}/dump-crlf.txt" "${text}")
differs("${drop}/R&D (v2).txt" "${scratch}/dump-crlf.txt" differ)
if(differ)
  fail("R&D (v2).cf not written out as rigdump prints it")
endif()
file(READ "${drop}/taken.txt" kept)
if(NOT kept STREQUAL "the modder's own text"
   OR NOT out MATCHES "\"taken.cf\": not written out, for \"taken.txt\" is already there")
  fail("taken.txt written over, or the refusal not said")
endif()
string(TOLOWER "${out}" lower)
if(NOT lower MATCHES "press any key[^\n]*\n?$")
  fail("no wait for a key at the end")
endif()
if(NOT rc EQUAL 1)
  fail("status ${rc}, not 1 for a file not done")
endif()
file(GLOB left RELATIVE "${drop}" "${drop}/*")
set(all ${dropped} "good car.cf" warned.cf broken.cf "R&D (v2).txt" taken.txt)
list(SORT left)
list(SORT all)
if(NOT left STREQUAL all)
  fail("files in the folder: ${left}")
endif()

# Double-clicked, with nothing dropped: what to do, and the wait.
execute_process(COMMAND ${EMULATOR} cmd /c "${script}" WORKING_DIRECTORY "${drop}"
                INPUT_FILE "${scratch}/key" OUTPUT_VARIABLE alone RESULT_VARIABLE rc)
string(TOLOWER "${alone}" alone)
if(NOT rc EQUAL 2 OR NOT alone MATCHES "^drop car definition texts.*press any key")
  fail("nothing dropped: status ${rc}, output ${alone}")
endif()

if(failures)
  message(FATAL_ERROR "compile.cmd:\n${failures}its output:\n${out}")
endif()
file(REMOVE_RECURSE "${scratch}")
