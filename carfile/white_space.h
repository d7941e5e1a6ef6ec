// White space as the definition format counts it, the same in every locale:
// space, tab, LF, VT, FF and CR.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<bool, 256> WHITE_SPACE = [] {
    std::array<bool, 256> white{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        white[c] = true;
    return white;
}();

// One table load rather than six comparisons: this runs for every character
// of every key and number.
constexpr bool is_white(char c) { return WHITE_SPACE[static_cast<unsigned char>(c)]; }

// Whether `text` holds a character that is not white space.
constexpr bool holds_word(std::string_view text)
{
    for (char c : text)
        if (!is_white(c))
            return true;
    return false;
}
