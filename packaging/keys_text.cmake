# Writes the table of keys for the Windows zip as plain text with CR LF
# line ends, from the Markdown table between the marker lines of INPUT,
# which key_docs prints from the key table (a test holds it to that), so
# the zip's list of keys has the same one source.
#
#   cmake -DINPUT=docs/keys.md -DOUTPUT=keys.txt -P keys_text.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/plain_text.cmake)
file(READ "${INPUT}" markdown)
string(REGEX MATCH "<!-- keys: [^\n]*\n\\|[^\n]*\n\\|[^\n]*\n(.*)<!-- end of keys -->" table "${markdown}")
if(NOT table)
  message(FATAL_ERROR "${INPUT} has no table of keys between its marker lines")
endif()
# Meanings hold semicolons, which a CMake list would split at.
string(REPLACE ";" "<semicolon>" rows "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n$" "" rows "${rows}")
string(REPLACE "\n" ";" rows "${rows}")

set(text "Keys of a car definition\n========================\n\n\
Every key that rigsmith knows, in the groups in which rigdump writes them:\n\
its unit (or what kind of number it takes), its value when the text leaves\n\
it out, the values a real car can have (rigcheck warns of a value outside\n\
them; rigsmith takes any), and what it means. All values are numbers\n\
except the two tire sizes, ftire and rtire, which every definition must\n\
set. Keys starting with f or r are front or rear; a trailing 1 or 2 is the\n\
first or second setup.\n\n\
  Key                   Unit                Default   Plausible         Meaning\n")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^\\| ([^|]*) \\| `([^`]*)` \\| ([^|]*) \\| ([^|]*) \\| ([^|]*) \\| (.*) \\|$")
    message(FATAL_ERROR "${INPUT}: not a row of the table of keys: ${row}")
  endif()
  set(group "${CMAKE_MATCH_1}")
  set(meaning "${CMAKE_MATCH_6}")
  column("${CMAKE_MATCH_2}" 22 key)
  column("${CMAKE_MATCH_3}" 20 unit)
  column("${CMAKE_MATCH_4}" 10 default)
  column("${CMAKE_MATCH_5}" 18 plausible)
  if(NOT group STREQUAL "")
    string(LENGTH "${group}" length)
    string(REPEAT "-" ${length} rule)
    string(APPEND text "\n${group}\n${rule}\n")
  endif()
  string(APPEND text "  ${key}${unit}${default}${plausible}${meaning}\n")
endforeach()
string(REPLACE "<semicolon>" ";" text "${text}")
write_crlf("${OUTPUT}" "${text}")
