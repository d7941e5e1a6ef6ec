// What the checker reports, as plain data: the severities, the codes, one
// diagnostic, and the options that choose which of them are kept. The
// checker's parts, its renderers (text, JSON) and its callers share these
// types; none of them needs the checker itself to use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class severity { error, warning, note };

// How diagnostics name their severity: "error", "warning" or "note".
constexpr std::string_view severity_name(severity level)
{
    switch (level) {
    case severity::error:
        return "error";
    case severity::warning:
        return "warning";
    case severity::note:
        return "note";
    }
    return "error";
}

// An edit that makes the text say what it surely meant: the bytes of one
// line from `column` to just before `end_column` replaced by
// `replacement`. Given only where the intended text is certain.
struct text_fix {
    std::int32_t line;
    std::int32_t column;
    std::int32_t end_column;
    std::string replacement;
};

struct diagnostic {
    std::int32_t line;     // physical line, from 1: LF ends a line, CR LF is one end, a lone CR ends nothing
    std::int32_t column;   // byte column, from 1
    // Where the text it is about ends: the position just after its last
    // byte (the key, the value, the glued unit, the tire size), so that a
    // range is [line:column, end_line:end_column). Empty, at line:column,
    // for a diagnostic about the text as a whole.
    std::int32_t end_line;
    std::int32_t end_column;
    severity level;
    // A note that belongs to the diagnostic before it (where a duplicate
    // key was first set), not one of its own.
    bool related;
    std::string_view code; // "unknown-key", ...: one of CHECK_CODES
    std::string message;
    std::string stored;    // the value rigsmith stores for the key concerned, as text; empty when none
    std::vector<text_fix> fixes; // none where the intended text is a guess
};

// The diagnostics of one check, in file order.
using check_result = std::vector<diagnostic>;

// The codes, each once: what scripts and -Wno- options name.
struct check_code {
    std::string_view name;
    std::string_view levels;  // the severities it comes with
    std::string_view summary; // one line for help texts
};

inline constexpr auto CHECK_CODES = std::to_array<check_code>({
    {"unknown-key", "error", "a word that is no key (the nearest keys are suggested)"},
    {"no-value", "error", "a key with no space after it"},
    {"bad-tire", "error", "a tire size that does not read as W/A RR"},
    {"missing-tire", "error", "ftire or rtire never set"},
    {"too-many-lines", "error", "more than 256 definition lines"},
    {"encoding", "error, warning", "UTF-16 text, or a UTF-8 byte order mark"},
    {"line-ends", "error, warning", "lines ended by a lone CR (old Mac editors), which rigsmith reads as one"},
    {"car-file", "error", "a car file where a definition text belongs (rigdump prints one as text)"},
    {"not-a-number", "warning", "a number key whose value has no number, so it stores 0"},
    {"trailing-text", "warning, note", "text after the number: 1,500, 15OO, a second key, 197 hp for a key in W"},
    {"indented-key", "warning", "indented by more spaces than the key is long, so the value is lost"},
    {"duplicate-key", "warning", "a key set again: on the line whose value counts (the last)"},
    {"integer-value", "warning", "num_gears with a fraction, an exponent or beyond 32 bits"},
    {"out-of-range", "warning", "a value stored as infinity, or as 0 although it is not zero"},
    {"split-line", "warning", "a line longer than 254 characters, read as several lines"},
    {"text-ignored", "warning", "a 0x1A byte before the end, or a zero byte, that hides text"},
    {"implausible", "warning", "a value no working car can have (mass 1.5, 9 gears, ...)"},
    {"unset-key", "note", "a key never set, left at its default (only with all notes)"},
    {"unused-ignore", "note", "an ignore comment that silences nothing, or names no code or an error"},
});
inline constexpr std::size_t CHECK_CODE_COUNT = CHECK_CODES.size();

struct check_options {
    // Also the notes that most definitions would get (keys left unset).
    bool all_notes = false;
    // One bit per entry of CHECK_CODES; see silence_code.
    std::uint32_t silenced = 0;
};
static_assert(CHECK_CODE_COUNT <= 32, "silenced holds a bit per code");

// The entry of CHECK_CODES named `name`; null when none is.
const check_code* find_check_code(std::string_view name);

// Silences the warnings and notes of `code`. False, with nothing changed,
// when no code has that name or the code is an error only: errors say that
// rigsmith fails, and that cannot be silenced.
bool silence_code(check_options& options, std::string_view code);

// Where a problem of the text as a whole (a tire size or key never set)
// stands: line 1, column 1.
inline constexpr std::int32_t WHOLE_TEXT_LINE = 1;
inline constexpr std::int32_t WHOLE_TEXT_COLUMN = 1;

// Whether `d` is about the text as a whole (a key never set), not about a
// place in it: such diagnostics stand at line 1, column 1, and there is no
// source text to show for them.
bool about_whole_text(const diagnostic& d);

// True when any of `found` is an error or a warning.
bool has_error_or_warning(std::span<const diagnostic> found);
