// The codes and the questions asked of diagnostics (see diagnostic.h).
#include "diagnostic.h"

#include <algorithm>

// A linear search for an exact, case-sensitive match over at most 32 entries (see the
// static_assert on CHECK_CODE_COUNT). The pointer it returns points into the constexpr CHECK_CODES
// array, so it stays valid for the whole run.
const check_code* find_check_code(std::string_view name)
{
    auto found = std::find_if(CHECK_CODES.begin(), CHECK_CODES.end(),
                              [name](const check_code& code) { return code.name == name; });
    return found == CHECK_CODES.end() ? nullptr : &*found;
}

bool silence_code(check_options& options, std::string_view code)
{
    const check_code* found = find_check_code(code);
    // Only a levels text of exactly "error" refuses. "encoding" and "line-ends", whose levels are
    // "error, warning", can still have their warnings silenced.
    if (found == nullptr || found->levels == "error")
        return false;
    // The bit is the entry's index in CHECK_CODES: "no-value", at index 1, sets bit 1 (value 2).
    // Silencing a code twice changes nothing, since the bit is OR-ed in.
    options.silenced |= std::uint32_t{1} << (found - CHECK_CODES.data());
    return true;
}

bool about_whole_text(const diagnostic& d)
{
    // Position 1:1 alone is not enough, because a real problem at the start of the first line also
    // stands there. Only these four codes can be about the text as a whole.
    return d.line == WHOLE_TEXT_LINE && d.column == WHOLE_TEXT_COLUMN &&
           (d.code == "missing-tire" || d.code == "unset-key" || d.code == "implausible" || d.code == "car-file");
}

bool has_error_or_warning(std::span<const diagnostic> found)
{
    // Only notes are left out, so an empty span gives false.
    return std::any_of(found.begin(), found.end(), [](const diagnostic& d) { return d.level != severity::note; });
}
