// The shortest decimal text that rigsmith reads back to a given float.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Room for any text shortest_text makes: 21 digits of a fixed-point number
// (the widest it writes before switching to an exponent), sign, point, zero.
inline constexpr std::size_t NUMBER_TEXT_LEN = 32;
using number_text = std::array<char, NUMBER_TEXT_LEN>;

// Which of rigsmith's conversions the text must survive.
enum class number_reader {
    key,  // a float key's value: decimal -> double -> float
    tire, // a number in a tire size: decimal -> float
};

// Writes the shortest decimal text (fewest significant digits, and of those
// the one nearest the value) that `reader` turns back into exactly `value`,
// sign of zero and infinities included. A key's value is read by people, so
// it is in plain notation for magnitudes from 1e-5 up to 1e21 and has an
// exponent beyond; a tire number must fit its tire text, so it takes
// whichever notation is shortest. False for a NaN, which no text reads as.
bool shortest_text(float value, number_reader reader, number_text& out);

// The stored value as a person reads it: the shortest text above, and the
// infinities by name (the text that reads back as one is no number a
// modder would recognise); "NaN" for a NaN.
std::string stored_number_text(float value, number_reader reader);
