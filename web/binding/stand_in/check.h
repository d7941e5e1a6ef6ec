// STAND-IN, to be deleted when the format library's own check lands
// (carfile/check.h, the checks of rigcheck): the same interface, reporting
// only the errors that make rigsmith fail, so the page can be built and
// tested before then. web/CMakeLists.txt uses it only while the real one is
// missing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class severity { error, warning, note };

struct diagnostic {
    std::int32_t line;     // physical line, from 1
    std::int32_t column;   // byte column, from 1
    severity level;
    std::string_view code; // "unknown-key", ...
    std::string message;
    std::string stored;    // the value rigsmith stores for the key concerned, as text; empty when none
};

struct check_options {
    bool all_notes = false;
};

std::vector<diagnostic> check_definition(std::string_view bytes, const check_options& options);

// Whether `d` is about the text as a whole (at line 1, column 1).
bool about_whole_text(const diagnostic& d);
