# Compares the table of keys in docs/keys.md, between its two marker lines,
# with what `key_docs markdown` prints; with -DUPDATE=ON, writes it in
# instead.
#
#   cmake -DDOC=docs/keys.md -DKEY_DOCS=key_docs [-DUPDATE=ON] -P docs_keys.cmake
cmake_minimum_required(VERSION 3.20)
set(begin_marker "<!-- keys: printed by key_docs from carfile/car_layout.h -->\n")
set(end_marker "<!-- end of keys -->\n")
execute_process(COMMAND "${KEY_DOCS}" markdown OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${KEY_DOCS} failed: ${rc}")
endif()
file(READ "${DOC}" doc)
string(FIND "${doc}" "${begin_marker}" begin)
string(FIND "${doc}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${DOC} has no table of keys between the lines\n${begin_marker}${end_marker}")
endif()
string(LENGTH "${begin_marker}" length)
math(EXPR begin "${begin} + ${length}")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${doc}" ${begin} ${length} current)
if(current STREQUAL table)
  return()
endif()
if(UPDATE)
  string(SUBSTRING "${doc}" 0 ${begin} head)
  string(SUBSTRING "${doc}" ${end} -1 tail)
  file(WRITE "${DOC}" "${head}${table}${tail}")
  message(STATUS "${DOC}: table of keys rewritten")
else()
  message(FATAL_ERROR "The table of keys in ${DOC} differs from the key table; "
                      "`cmake --build <build> --target update_docs_keys` rewrites it. It should read:\n${table}")
endif()
