// Applying the fixes of a check to the text it checked: what `rigcheck
// --fix` writes, and what the tests compile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

// `bytes` with every fix of `found` applied. Every other byte stays as it
// was: line ends, comments, spacing, a 0x1A. A fix that overlaps one
// before it in the text is left out (the next check offers it again).
std::string apply_fixes(std::string_view bytes, const std::vector<diagnostic>& found);
