# Writes one manual page from its template: @VERSION@ becomes the version,
# @DOCDIR@ the folder of the installed documentation, @KEYS@ the key list
# that KEY_DOCS prints, @CODES@ the pages of rigcheck's codes that CODE_DOCS
# prints, and the page is compressed when
# gzip is there (without a name or time stamp, so the same sources give the
# same bytes).
#
#   cmake -DTEMPLATE=page.1.in -DOUTPUT=page.1[.gz] -DVERSION=1.0.0
#         -DDOCDIR=/usr/share/doc/carmod-tools [-DKEY_DOCS=key_docs] [-DCODE_DOCS=code_docs] [-DGZIP=gzip]
#         -P render_page.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${TEMPLATE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DOCDIR@" "${DOCDIR}" page "${page}")
# Replaces the line @MARKER@ with what `PROGRAM man` prints.
function(fill_in marker program)
  if(page MATCHES "@${marker}@")
    execute_process(COMMAND "${program}" man OUTPUT_VARIABLE text RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${program} failed: ${rc}")
    endif()
    string(REPLACE "@${marker}@\n" "${text}" page "${page}")
    set(page "${page}" PARENT_SCOPE)
  endif()
endfunction()
fill_in(KEYS "${KEY_DOCS}")
fill_in(CODES "${CODE_DOCS}")
if(page MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${TEMPLATE}: ${CMAKE_MATCH_0} is not filled in")
endif()
if(GZIP)
  file(WRITE "${OUTPUT}.tmp" "${page}")
  execute_process(COMMAND "${GZIP}" -9nc INPUT_FILE "${OUTPUT}.tmp" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE rc)
  file(REMOVE "${OUTPUT}.tmp")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed: ${rc}")
  endif()
else()
  file(WRITE "${OUTPUT}" "${page}")
endif()
