// The two forms in which rigcheck prints diagnostics: the one compilers
// use, for people and editors, and JSON lines, for scripts and plugins.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

// How the text form is written.
struct text_options {
    bool quiet = false;  // no source lines and carets
    bool colour = false; // escape sequences that colour it on a terminal
};

// "FILE:LINE:COL: SEVERITY: MESSAGE [CODE]", each followed, unless quiet,
// by its source line (made visible, at most 120 columns) and a caret under
// the column. `bytes` is the text that was checked.
void append_text_form(std::string& out, std::string_view file, std::string_view bytes,
                      std::span<const diagnostic> found, const text_options& options);

// One JSON object a line: file, line, column, end_line, end_column,
// severity, code, message, stored (a string, or null when there is none)
// and related (the notes that belong to it, which also follow it as lines
// of their own).
void append_json_form(std::string& out, std::string_view file, std::span<const diagnostic> found);
