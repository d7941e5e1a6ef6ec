// Decimal number scanners for the car definition text.
//
// The format's number grammar is its own and differs from the C library's:
//
//   number   = [ white ] [ "+" | "-" ] mantissa [ exponent ]
//   mantissa = digits [ "." [ digits ] ] | "." digits
//   exponent = ( "e" | "E" | "d" | "D" ) [ "+" | "-" ] digits
//
// white is space, tab, LF, VT, FF and CR. The decimal point is the full stop
// in every locale. There is no hexadecimal form and no word for infinity or
// not-a-number. An exponent letter not followed by digits ends the number
// before it. Reading stops at the first character that cannot continue the
// number; the rest of the text is ignored.
//
// Conversions are correctly rounded to nearest, ties to even; a magnitude
// beyond the type's range gives infinity, one below its smallest subnormal
// gives zero, with the sign kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A float key's value: the text goes to the nearest double, which goes to
// the nearest float (two roundings, as the format has always done). Text
// that does not start with a number gives 0.
float decimal_to_float(std::string_view text);

// The same for a zero-terminated text, which the common numbers need not be
// measured for first: the zero byte ends them as any other character would.
float decimal_to_float(const char* text);

// The same conversion stopped at the double.
double decimal_to_double(std::string_view text);

// An integer key's value: white space, an optional sign, then decimal
// digits accumulated modulo 2^32 with no range test; a "-" negates the
// result. A point ends the digits. No digits give 0.
std::int32_t decimal_to_int32(std::string_view text);

// The same two, also telling how much of `text` the number took, for tools
// that look at what follows it: the index just past its last character,
// white space before it included, or 0 when there is no number (for the
// integer: no digit). decimal_length below tells it for the float alone.
float decimal_to_float(std::string_view text, std::size_t& length);
float decimal_to_float(const char* text, std::size_t& length);
std::int32_t decimal_to_int32(std::string_view text, std::size_t& length);

// How much of `text` the number that decimal_to_float reads takes, white
// space before it included: the index just past its last character, or 0
// when the text does not start with a number (which then reads as 0).
std::size_t decimal_length(std::string_view text);

// One "%f" of a tire size: white space is skipped from `pos`, then a number
// of the grammar above with e or E as its only exponent letters is read and
// rounded straight to the nearest float. On success `pos` moves past the
// number; without a digit nothing is read and the result is false.
bool scan_float(std::string_view text, std::size_t& pos, float& value);
