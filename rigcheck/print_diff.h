// What --diff prints: the changes that the fixes would make to a file, as
// a unified diff that patch applies.
#pragma once

#include <string>
#include <string_view>

// Appends a unified diff from `before` to `after`, both under the name
// `file`, with three lines of context; nothing when they are the same.
// Lines end at LF, and a line's CR stays in it, so that the diff carries
// the file's own line ends; a last line without an LF is marked as diff
// marks it. `colour` paints it as version control tools do on a terminal.
void append_unified_diff(std::string& out, std::string_view file, std::string_view before, std::string_view after,
                         bool colour);
