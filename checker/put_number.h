// Writing the line and column numbers of a report through a pointer.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

// The two digits of each number below 100, "00" to "99": the last two
// digits of a line or column are copied at once, where working each out
// takes a division and a remainder.
inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// The most bytes put_number writes: "-2147483648".
inline constexpr std::size_t NUMBER_ROOM = 11;

// `number` in decimal at `at`; returns the end. Most lines and columns
// have one to three digits.
inline char* put_number(char* at, std::int32_t number)
{
    if (number >= 0 && number < 1000) {
        auto n = static_cast<unsigned>(number);
        if (n < 10) {
            *at = static_cast<char>('0' + n);
            return at + 1;
        }
        if (n >= 100) {
            *at++ = static_cast<char>('0' + n / 100);
            n %= 100;
        }
        std::memcpy(at, &DIGIT_PAIRS[2 * n], 2);
        return at + 2;
    }
    return std::to_chars(at, at + NUMBER_ROOM, number).ptr;
}
