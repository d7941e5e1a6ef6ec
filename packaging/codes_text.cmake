# Writes the pages of rigcheck's codes for the Windows zip as plain text with
# CR LF line ends, from the part of INPUT between its marker lines, which
# code_docs prints from the checker's pages (a test holds it to them), so
# that codes.txt says what rigcheck --explain and the page's "Explain" say.
# Paragraphs are wrapped at 78 columns, examples indented as they are.
#
#   cmake -DINPUT=docs/codes.md -DOUTPUT=codes.txt -P codes_text.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/plain_text.cmake)
file(READ "${INPUT}" markdown)
string(REGEX MATCH "<!-- codes: [^\n]*\n[^\n]*\n\n(.*)<!-- end of codes -->" pages "${markdown}")
if(NOT pages)
  message(FATAL_ERROR "${INPUT} has no pages of the codes between its marker lines")
endif()
set(pages "${CMAKE_MATCH_1}")

# The text is walked as a CMake list of lines: the characters that a list
# would split at or group by stand in for themselves as control characters
# meanwhile.
string(ASCII 28 semicolon)
string(ASCII 29 open_bracket)
string(ASCII 30 close_bracket)
string(REPLACE ";" "${semicolon}" pages "${pages}")
string(REPLACE "[" "${open_bracket}" pages "${pages}")
string(REPLACE "]" "${close_bracket}" pages "${pages}")
string(REPLACE "\n" ";" lines "${pages}")

# Appends `paragraph` to `out`, its words wrapped at 78 columns, each line
# indented by `indent`.
set(width 78)
function(append_wrapped paragraph indent out)
  string(REPLACE " " ";" words "${paragraph}")
  set(text "${${out}}")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${indent}${word}")
    elseif(length GREATER width)
      string(APPEND text "${line}\n")
      set(line "${indent}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND text "${line}\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(text "Codes of rigcheck's messages\n============================\n\n")
append_wrapped("Each problem that compile.exe and rigcheck.exe list, and the workshop page \
shows, ends in its code in brackets, such as [trailing-text]. An error is what makes rigsmith \
fail: a text with one is not compiled. A warning is a text that compiles but almost surely \
does not mean what it says. A note is harmless but worth knowing. Below is every code: what it \
finds, why it matters, a wrong and a right example, and how to silence it." "" text)
string(APPEND text "\n  Code              Severity          When\n")
# A page's summary stands under its code's name as it is, the paragraphs
# of each part indented under the part's name.
set(in_example OFF)
set(indent "")
foreach(line IN LISTS lines)
  if(line MATCHES "^```")
    if(in_example)
      set(in_example OFF)
    else()
      set(in_example ON)
    endif()
  elseif(in_example)
    string(APPEND text "    ${line}\n")
  elseif(line MATCHES "^\\| `([^`]*)` \\| ([^|]*) \\| (.*) \\|$")
    column("${CMAKE_MATCH_1}" 18 code)
    column("${CMAKE_MATCH_2}" 18 levels)
    string(APPEND text "  ${code}${levels}${CMAKE_MATCH_3}\n")
  elseif(line MATCHES "^\\|")
    # The table's head, written above as plain text.
  elseif(line MATCHES "^## (.*)")
    string(LENGTH "${CMAKE_MATCH_1}" length)
    string(REPEAT "-" ${length} rule)
    string(APPEND text "\n\n${CMAKE_MATCH_1}\n${rule}\n")
    set(indent "")
  elseif(line MATCHES "^### (.*)")
    string(APPEND text "\n${CMAKE_MATCH_1}\n")
    set(indent "  ")
  elseif(NOT line STREQUAL "")
    append_wrapped("${line}" "${indent}" text)
  endif()
endforeach()
if(in_example)
  message(FATAL_ERROR "${INPUT}: an example of the codes' pages is not closed")
endif()
string(REPLACE "${semicolon}" ";" text "${text}")
string(REPLACE "${open_bracket}" "[" text "${text}")
string(REPLACE "${close_bracket}" "]" text "${text}")
string(REGEX REPLACE "\n+$" "\n" text "${text}")
write_crlf("${OUTPUT}" "${text}")
