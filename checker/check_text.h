// Checks of the bytes of a definition text rather than of its lines: the
// encoding it was saved in, and text that rigsmith never reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "check_report.h"

inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

enum class text_encoding {
    plain,    // bytes, as rigsmith reads them
    utf8_bom, // starts with a UTF-8 byte order mark
    utf16,    // a UTF-16 byte order mark, or zero bytes between ASCII characters
};

text_encoding encoding_of(std::string_view bytes);

// Reports text that is never read: what follows a 0x1A byte, and the rest
// of a piece of a line after a zero byte. Only text that holds something
// besides white space counts: a 0x1A at the very end, as old editors wrote
// it, hides nothing.
void check_hidden_text(check_report& report, std::string_view bytes);

// The encoding diagnostics, at line 1, column 1.
void report_utf8_bom(check_report& report);
void report_utf16(check_report& report, bool compile_fails);
