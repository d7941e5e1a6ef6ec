# Compares the table and pages of the codes in docs/codes.md, between its
# two marker lines, with what `code_docs markdown` prints; with -DUPDATE=ON,
# writes them in instead. What stands around the markers is written by hand.
#
#   cmake -DPAGE=docs/codes.md -DCODE_DOCS=code_docs [-DUPDATE=ON] -P docs_codes.cmake
cmake_minimum_required(VERSION 3.20)
set(begin_marker "<!-- codes: printed by code_docs from checker/code_pages.h -->\n")
set(end_marker "<!-- end of codes -->\n")
execute_process(COMMAND "${CODE_DOCS}" markdown OUTPUT_VARIABLE pages RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CODE_DOCS} failed: ${rc}")
endif()
file(READ "${PAGE}" doc)
string(FIND "${doc}" "${begin_marker}" begin)
string(FIND "${doc}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${PAGE} has no pages of the codes between the lines\n${begin_marker}${end_marker}")
endif()
string(LENGTH "${begin_marker}" length)
math(EXPR begin "${begin} + ${length}")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${doc}" ${begin} ${length} current)
if(current STREQUAL pages)
  return()
endif()
if(UPDATE)
  string(SUBSTRING "${doc}" 0 ${begin} head)
  string(SUBSTRING "${doc}" ${end} -1 tail)
  file(WRITE "${PAGE}" "${head}${pages}${tail}")
  message(STATUS "${PAGE}: pages of the codes rewritten")
else()
  message(FATAL_ERROR "The pages of the codes in ${PAGE} differ from the checker's; "
                      "`cmake --build <build> --target update_docs_codes` rewrites them. They should read:\n${pages}")
endif()
