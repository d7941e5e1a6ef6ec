# Compares the part of a docs page between its two marker lines with what
# `PROGRAM markdown` (or `PROGRAM FORM`) prints; with -DUPDATE=ON, writes it
# in instead. What stands around the markers is written by hand. One script
# for every generated section, so the key table, the code pages and the
# editor grammar's keys are held alike.
#
#   cmake -DDOC=docs/keys.md -DPROGRAM=key_docs -DWHAT="keys table"
#         -DBEGIN_MARKER="<!-- keys: ... -->" -DEND_MARKER="<!-- end of keys -->"
#         -DTARGET=update_docs_keys [-DFORM=markdown] [-DUPDATE=ON] -P docs_section.cmake
cmake_minimum_required(VERSION 3.20)
set(begin_marker "${BEGIN_MARKER}\n")
set(end_marker "${END_MARKER}\n")
if(NOT FORM)
  set(FORM markdown)
endif()
execute_process(COMMAND "${PROGRAM}" ${FORM} OUTPUT_VARIABLE section RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${rc}")
endif()
file(READ "${DOC}" doc)
string(FIND "${doc}" "${begin_marker}" begin)
string(FIND "${doc}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${DOC} has no ${WHAT} between the lines\n${begin_marker}${end_marker}")
endif()
string(LENGTH "${begin_marker}" length)
math(EXPR begin "${begin} + ${length}")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${doc}" ${begin} ${length} current)
if(current STREQUAL section)
  return()
endif()
if(UPDATE)
  string(SUBSTRING "${doc}" 0 ${begin} head)
  string(SUBSTRING "${doc}" ${end} -1 tail)
  file(WRITE "${DOC}" "${head}${section}${tail}")
  message(STATUS "${DOC}: ${WHAT} rewritten")
else()
  message(FATAL_ERROR "${DOC}: the ${WHAT} are not what ${PROGRAM} ${FORM} prints; "
                      "`cmake --build <build> --target ${TARGET}` rewrites it. It should read:\n${section}")
endif()
