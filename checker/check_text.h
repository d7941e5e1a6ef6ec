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

// Whether `bytes` are a car file rather than a definition text: they start
// with the car file header. rigsmith fails on the first line of any such
// bytes (the header holds no space and ends its piece with a zero byte).
bool is_car_file(std::string_view bytes);
void report_car_file(check_report& report, std::size_t size);

// Where the first line end of a text whose lines all end in a lone CR
// stands: a text with no LF, and a CR with more text after it. npos for
// any other text. rigsmith reads such a text as one long line, taken in
// pieces of 255 characters.
std::size_t first_lone_cr_line_end(std::string_view bytes);
void report_lone_cr_line_ends(check_report& report, std::size_t first_cr, bool compile_fails);
