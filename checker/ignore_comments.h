// Comments that silence codes where a modder means what rigcheck warns of:
//
//   mass 1500 kg ; rigcheck: ignore trailing-text, implausible
//   ; rigcheck: ignore-file duplicate-key
//
// `ignore` at the end of a line silences the codes named on that line;
// `ignore-file`, on a line of its own, in the whole file (and is the only
// way to silence a problem of the text as a whole, reported at 1:1). To
// rigsmith both are comments like any other. Errors are never silenced:
// rigsmith fails on the text all the same.
//
// A comment that silences nothing, names no code, or names an error gets an
// unused-ignore note at the code it names, so that stale ones are found.
#pragma once

#include <string_view>

#include "check_report.h"

// Drops the warnings and notes of `report` that the comments of `bytes`
// silence (a note that belongs to another diagnostic goes with it), and
// adds the unused-ignore notes. Costs one search of the text when it has no
// such comment.
void apply_ignore_comments(check_report& report, std::string_view bytes);
