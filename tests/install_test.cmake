# Installs the build as a user gets it, checks that exactly the expected
# files are there, and runs the installed programs from where they landed:
# compile the example car, dump it and compile the dump to the same bytes,
# ask rigdump for its version, check the example with rigcheck (and, from
# the zip, drop it on compile.exe), let respatch refuse an empty folder.
# Where the build was given the workshop page, the page must be there byte
# for byte as built, and carmod-workshop must hand that installed copy to
# xdg-open.
#
#   cmake -DBUILD_DIR=build -DSOURCE_DIR=. [-DPACKAGE=DEB|ZIP] [-DDEB=file.deb]
#         [-DEMULATOR=cmake/wine-run.sh] -P tests/install_test.cmake
#
# The package's name, version and programs come from the build's CPack
# configuration.
#
# Without PACKAGE: `cmake --install` into a scratch prefix.
# DEB: the Debian package (DEB, or one cpack makes), unpacked with dpkg -x
#      into a scratch root; its dependencies must name the C and C++
#      libraries.
# ZIP: the Windows zip that cpack makes, unpacked; the programs run under
#      EMULATOR, and the texts must have CR LF line ends.
cmake_minimum_required(VERSION 3.20)
# Relative paths are taken from the folder cmake was started in, the
# script's current source folder.
file(REAL_PATH "${BUILD_DIR}" BUILD_DIR)
if(DEB)
  file(REAL_PATH "${DEB}" DEB)
endif()
include("${BUILD_DIR}/CPackConfig.cmake")
set(PACKAGE_NAME "${CPACK_PACKAGE_NAME}")
set(VERSION "${CPACK_PACKAGE_VERSION}")
set(programs ${CPACK_CARMOD_PROGRAMS})
set(page "${CPACK_CARMOD_WORKSHOP_PAGE}")
set(scratch "${BUILD_DIR}/install-test-${PACKAGE}")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Makes the package of generator `generator` in the scratch folder; sets
# `package` to its path.
function(make_package generator)
  run("${CMAKE_CPACK_COMMAND}" -G ${generator} -B "${scratch}/package" --config "${BUILD_DIR}/CPackConfig.cmake")
  file(GLOB made "${scratch}/package/*.deb" "${scratch}/package/*.zip")
  set(package "${made}" PARENT_SCOPE)
endfunction()

# Where the programs, manuals and documents land under `root`, the unpacked
# install; then every file that must be there, and nothing else.
set(bin bin/)
set(man share/man/man1/)
set(share share/)
set(doc share/doc/${PACKAGE_NAME}/)
set(exe "")
set(launcher "")
if(NOT PACKAGE)
  set(root "${scratch}/prefix")
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${root}")
elseif(PACKAGE STREQUAL "DEB")
  if(NOT DEB)
    make_package(DEB)
    set(DEB "${package}")
  endif()
  set(root "${scratch}/root")
  run(dpkg-deb -x "${DEB}" "${root}")
  set(bin usr/bin/)
  set(man usr/share/man/man1/)
  set(share usr/share/)
  set(doc usr/share/doc/${PACKAGE_NAME}/)
  run(dpkg-deb -f "${DEB}" Package Version Depends Recommends)
  # The completions load only with bash-completion, so it is recommended.
  if(NOT out MATCHES "^Package: ${PACKAGE_NAME}\nVersion: ${VERSION}\nDepends: " OR NOT out MATCHES "libc6"
     OR NOT out MATCHES "libstdc\\+\\+6" OR NOT out MATCHES "\nRecommends: [^\n]*bash-completion")
    message(FATAL_ERROR "${DEB}: not the package, version, dependencies and recommendations expected:\n${out}")
  endif()
elseif(PACKAGE STREQUAL "ZIP")
  make_package(ZIP)
  get_filename_component(name "${package}" NAME)
  if(NOT name STREQUAL "${PACKAGE_NAME}-${VERSION}-win64.zip")
    message(FATAL_ERROR "the zip is named ${name}")
  endif()
  run("${CMAKE_COMMAND}" -E tar xf "${package}" WORKING_DIRECTORY "${scratch}")
  set(root "${scratch}/${PACKAGE_NAME}-${VERSION}-win64")
  set(bin "")
  set(doc "")
  set(exe .exe)
  set(launcher "${EMULATOR}")
else()
  message(FATAL_ERROR "PACKAGE is DEB, ZIP or not given")
endif()

# Sets `out` to whether every line end of the file at `path` is CR LF. In
# hex: as text, file(READ) drops the CRs.
function(all_crlf path out)
  file(READ "${path}" bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REGEX MATCHALL "0a " line_ends "${bytes}")
  string(REGEX MATCHALL "0d 0a " crlf_ends "${bytes}")
  list(LENGTH line_ends ends)
  list(LENGTH crlf_ends crlf)
  if(ends EQUAL crlf)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

if(PACKAGE STREQUAL "ZIP")
  set(expected README.txt LICENSE.txt LICENSE-nlohmann-json.txt compile.exe keys.txt codes.txt)
  set(installed_page workshop.html)
  foreach(text packaging/windows/README.txt:README.txt LICENSE:LICENSE.txt examples/coupe.txt:examples/coupe.txt
               third_party/nlohmann_json/LICENSE.MIT:LICENSE-nlohmann-json.txt)
    string(REPLACE ":" ";" text "${text}")
    list(GET text 0 source)
    list(GET text 1 target)
    # Byte by byte, in hex: file(READ) as text would drop the CRs.
    file(READ "${SOURCE_DIR}/${source}" original HEX)
    file(READ "${root}/${target}" unpacked HEX)
    string(REGEX REPLACE "(..)" "\\1 " original "${original}")
    string(REGEX REPLACE "(..)" "\\1 " unpacked "${unpacked}")
    string(REPLACE "0a " "0d 0a " original "${original}")
    if(NOT unpacked STREQUAL original)
      message(FATAL_ERROR "${target} in the zip is not ${source} with CR LF line ends")
    endif()
  endforeach()
  # keys.txt: a line for each row of the table of keys, with CR LF.
  file(READ "${SOURCE_DIR}/docs/keys.md" table)
  string(REGEX MATCHALL "\n\\| [^|\n]* \\| `[a-z0-9_]+` \\|" rows "${table}")
  file(READ "${root}/keys.txt" keys)
  string(REGEX MATCHALL "\n  [a-z0-9_]+ " lines "${keys}")
  all_crlf("${root}/keys.txt" crlf)
  list(LENGTH rows want)
  list(LENGTH lines got)
  if(want EQUAL 0 OR NOT got EQUAL want OR NOT crlf)
    message(FATAL_ERROR "keys.txt in the zip has ${got} keys, the table ${want}, or a line end that is not CR LF")
  endif()
  # Every column of a row comes through: mass has a value in each.
  string(REGEX MATCH "\n\\| [^|\n]* \\| `mass` \\| ([^|]*) \\| ([^|]*) \\| ([^|]*) \\| ([^|]*) \\|" row "${table}")
  if(NOT keys MATCHES "\n  mass +${CMAKE_MATCH_1} +${CMAKE_MATCH_2} +${CMAKE_MATCH_3} +${CMAKE_MATCH_4}\r?\n")
    message(FATAL_ERROR "keys.txt in the zip lacks a column of mass's row: ${row}")
  endif()
  # codes.txt: a page for each row of the table of codes, with CR LF.
  file(READ "${SOURCE_DIR}/docs/codes.md" table)
  string(REGEX MATCHALL "\n\\| `[a-z-]+` \\|" rows "${table}")
  file(READ "${root}/codes.txt" codes)
  string(REGEX MATCHALL "\n[a-z-]+\r?\n-+\r?\n" pages "${codes}")
  all_crlf("${root}/codes.txt" crlf)
  list(LENGTH rows want)
  list(LENGTH pages got)
  if(want EQUAL 0 OR NOT got EQUAL want OR NOT crlf)
    message(FATAL_ERROR "codes.txt in the zip has ${got} pages, the table ${want} codes, or a line end that is not CR LF")
  endif()
else()
  set(expected ${doc}copyright ${doc}changelog.gz)
  foreach(program IN LISTS programs)
    list(APPEND expected ${man}${program}.1.gz)
  endforeach()
  foreach(program rigcheck rigdump rigsmith)
    list(APPEND expected ${share}bash-completion/completions/${program})
  endforeach()
  set(installed_page ${share}carmod-tools/workshop/workshop.html)
  if(page)
    list(APPEND expected ${bin}carmod-workshop ${man}carmod-workshop.1.gz ${share}applications/carmod-workshop.desktop
         ${share}lintian/overrides/${PACKAGE_NAME})
  endif()
endif()
if(page)
  list(APPEND expected ${installed_page})
endif()
list(APPEND expected ${doc}examples/coupe.txt)
foreach(program IN LISTS programs)
  list(APPEND expected ${bin}${program}${exe})
endforeach()
file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${found}\nexpected:\n  ${expected}")
endif()

set(work "${scratch}/work")
file(MAKE_DIRECTORY "${work}")
foreach(program IN LISTS programs)
  set(${program} ${launcher} "${root}/${bin}${program}${exe}")
endforeach()

run(${rigsmith} "${root}/${doc}examples/coupe.txt" coupe.cf WORKING_DIRECTORY "${work}")
file(SIZE "${work}/coupe.cf" size)
if(NOT size EQUAL 572)
  message(FATAL_ERROR "installed rigsmith wrote ${size} bytes")
endif()
run(${rigdump} coupe.cf WORKING_DIRECTORY "${work}")
file(WRITE "${work}/again.txt" "${out}")
run(${rigsmith} again.txt again.cf WORKING_DIRECTORY "${work}")
run("${CMAKE_COMMAND}" -E compare_files "${work}/coupe.cf" "${work}/again.cf")
run(${rigdump} --version)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT out STREQUAL "rigdump (carmod-tools) ${VERSION}\n")
  message(FATAL_ERROR "installed rigdump --version: '${out}'")
endif()

run(${rigcheck} "${root}/${doc}examples/coupe.txt")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "installed rigcheck found problems in the example: '${out}'")
endif()

if(PACKAGE STREQUAL "ZIP")
  # The drop target, with nothing beside it that it needs: the example
  # dropped on it from the folder the zip was unpacked into.
  file(COPY_FILE "${root}/examples/coupe.txt" "${work}/dropped.txt")
  run(${launcher} "${root}/compile.exe" dropped.txt WORKING_DIRECTORY "${work}")
  run("${CMAKE_COMMAND}" -E compare_files "${work}/coupe.cf" "${work}/dropped.cf")
endif()

execute_process(COMMAND ${respatch} WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT out STREQUAL "filesize mismatch, aborted!\n" OR rc EQUAL 0)
  message(FATAL_ERROR "installed respatch: status ${rc}, output '${out}'")
endif()

if(NOT PACKAGE STREQUAL "ZIP")
  # bash-completion loads the file named after the command it completes.
  foreach(program rigcheck rigdump rigsmith)
    run(bash -c "source \"$1\" && complete -p ${program}" - "${root}/${share}bash-completion/completions/${program}")
  endforeach()
endif()

if(page)
  file(SHA256 "${page}" built)
  file(SHA256 "${root}/${installed_page}" unpacked)
  if(NOT unpacked STREQUAL built)
    message(FATAL_ERROR "${installed_page} is not the page that was built, ${page}")
  endif()
  if(NOT PACKAGE STREQUAL "ZIP")
    # An xdg-open of the test's own, first on the PATH, notes what it was
    # asked to open.
    set(fake "${scratch}/fake-bin")
    file(WRITE "${fake}/xdg-open" "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${work}/opened\"\n")
    file(CHMOD "${fake}/xdg-open" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    run("${CMAKE_COMMAND}" -E env "PATH=${fake}:$ENV{PATH}" "${root}/${bin}carmod-workshop")
    file(READ "${work}/opened" opened)
    file(REAL_PATH "${root}/${installed_page}" expected_page)
    if(NOT opened STREQUAL "${expected_page}\n")
      message(FATAL_ERROR "carmod-workshop asked xdg-open to open '${opened}', not ${expected_page}")
    endif()
    # With no browser, xdg-open's lines as it writes them on a machine
    # without one: one line of carmod-workshop's own in their place.
    file(WRITE "${fake}/xdg-open" "#!/bin/sh\nfor b in www-browser links2 elinks links lynx w3m; do\n"
                                  "  echo \"/usr/bin/xdg-open: 882: $b: not found\" >&2\ndone\n"
                                  "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${fake}:$ENV{PATH}" "${root}/${bin}carmod-workshop"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL
       "carmod-workshop: no browser could be started to show the page; open ${expected_page} in any browser\n")
      message(FATAL_ERROR "carmod-workshop without a browser: status ${rc}, output '${out}${err}'")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${scratch}")
