// Applying the fixes of a check to the text it checked: what `rigcheck
// --fix` writes, and what the tests compile.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

// `bytes` with every fix of `found` applied. Every other byte stays as it
// was: line ends, comments, spacing, a 0x1A. A fix that overlaps one
// before it in the text is left out (the next check offers it again).
// `applied`, when given, is set to the number of fixes that went in.
std::string apply_fixes(std::string_view bytes, std::span<const diagnostic> found, std::size_t* applied = nullptr);

// A text with all its fixes in, and what a check of it still finds.
struct fixed_definition {
    std::string bytes;
    check_result found; // the check of `bytes`
    std::size_t applied = 0;       // fixes applied in all
};

// Checks `bytes` and applies its fixes, then checks the result and applies
// what that offers, until a check offers no fix that changes the text: a
// fix left out for overlapping another comes in the round after. A few
// rounds at most; a text whose fixes kept changing it would stop there.
fixed_definition fix_definition(std::string_view bytes, const check_options& options);
