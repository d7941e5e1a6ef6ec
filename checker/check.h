// Checking a car definition text: every problem at once, each at its line
// and column, in words a person acts on. The text is read exactly as the
// compiler reads it (the same line store, key lookup, number grammars and
// tire sizes), so that the checker can never disagree with it:
//
//   - an error is reported exactly when rigsmith would fail on the text,
//     one of them on the line that rigsmith's message names;
//   - a warning is a text that compiles but almost surely does not mean
//     what it says (1,500 stores 1);
//   - a note is harmless but worth knowing (the key's own unit after a
//     number, which rigsmith ignores).
//
// Standard C++ only, no file system and no exceptions, so that the command
// line and a web page share it.
#pragma once

#include <string_view>

#include "diagnostic.h"

// Checks a whole definition text, given as the bytes of its file. Returns
// the diagnostics in file order; a note that belongs to another diagnostic
// (where a duplicate key was first set) comes right after it.
check_result check_definition(std::string_view bytes, const check_options& options);
