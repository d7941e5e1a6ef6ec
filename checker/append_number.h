// Numbers in reports and messages: a line, a column, a count.
#pragma once

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

// Appends `number` in decimal.
inline void append_number(std::string& out, std::int64_t number)
{
    char digits[24];
    char* end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}
