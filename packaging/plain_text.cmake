# What the scripts that write the zip's plain-text tables share: a padded
# column, and the file written with CR LF line ends for Windows editors.

# Sets `out` to `value` padded with spaces to `width`, and at least one.
function(column value width out)
  string(LENGTH "${value}" length)
  math(EXPR missing "${width} - ${length}")
  if(missing LESS 1)
    set(missing 1)
  endif()
  string(REPEAT " " ${missing} pad)
  set(${out} "${value}${pad}" PARENT_SCOPE)
endfunction()

# Writes `text`, whose lines end in LF, to `path` with CR LF line ends.
function(write_crlf path text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${path}" "${text}")
endfunction()
