// Bytes of a definition text shown to a person: in a message that quotes
// the text, or in the source line under which a caret points.
//
// Printable ASCII and well-formed UTF-8 sequences stand as they are, one
// column each; a tab shows as \t, CR as \r, LF as \n, a zero byte as \0,
// any other control byte or byte that is no part of well-formed UTF-8 as
// \xNN, and a character that shows as a plain space or as nothing (a
// no-break space, a zero-width space, a byte order mark) by its code point,
// as \u00a0, \u200b or \ufeff. What is
// shown is then plain text on every console, and valid UTF-8 for JSON.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text_words.h"

struct visible_char {
    std::size_t size;  // bytes of the text it stands for
    std::size_t width; // columns it takes on the screen
};

// Flags the bytes of `word` that are no printable ASCII (see text_words.h:
// the first flag is exact). A byte below ' ' borrows when ' ' is taken
// from it, 0x7F carries into the top bit when one is added, and a byte
// above it has its top bit already; a printable byte does none of these,
// so that nothing spills into the byte above before the first flag.
constexpr std::uint64_t unprintable_bytes(std::uint64_t word)
{
    return ((word - EVERY_BYTE * ' ') | (word + EVERY_BYTE) | word) & TOP_BITS;
}

// Whether every byte of `text` is printable ASCII, and so shows as it is.
// Inline: nearly every message and source line shown asks it, of a few
// bytes, where a call costs as much as the test.
inline bool shows_as_it_is(std::string_view text)
{
    // A word at a time: the texts shown are mostly lines of some twenty
    // bytes, and a loop spends some four instructions on a byte. Only
    // whether any byte is flagged counts, and that is exact.
    auto unprintable = [](std::uint64_t word) { return unprintable_bytes(word) != 0; };
    const char* p = text.data();
    if (text.size() < WORD_BYTES) {
        // Most quotes are this short. Their bytes go into one word all the
        // same, some of them twice, with spaces for the rest; the order of
        // the bytes in it matters not to whether any is flagged.
        if (text.size() >= 4) {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::memcpy(&first, p, sizeof first);
            std::memcpy(&last, p + text.size() - sizeof last, sizeof last);
            return !unprintable(first | std::uint64_t{last} << 32);
        }
        if (text.empty())
            return true;
        auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        constexpr std::uint64_t SPACES_ABOVE = EVERY_BYTE * ' ' << 24;
        return !unprintable(SPACES_ABOVE | byte(0) | byte(text.size() / 2) << 8 | byte(text.size() - 1) << 16);
    }
    const char* const last_word = p + text.size() - WORD_BYTES;
    for (; p < last_word; p += WORD_BYTES)
        if (unprintable(load_word(p)))
            return false;
    // The last eight bytes, some of them seen already.
    return !unprintable(load_word(last_word));
}

// The length of the well-formed UTF-8 sequence of two to four bytes at
// text[pos]; 0 when none starts there (ASCII included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

// The most bytes a character takes once made visible: \u00a0.
inline constexpr std::size_t MOST_VISIBLE_BYTES = 6;

// put_visible_char for all but printable ASCII.
char* put_visible_other(char* at, std::string_view text, std::size_t pos, visible_char& shown);

// Writes the character that starts at text[pos] (pos < text.size()) at
// `at`, where there is room for MOST_VISIBLE_BYTES, and what it stands for
// into `shown`; returns the end of what it wrote. Inline for printable
// ASCII: a long line shown under a caret is made visible a byte at a time.
inline char* put_visible_char(char* at, std::string_view text, std::size_t pos, visible_char& shown)
{
    char c = text[pos];
    if (c < ' ' || c >= 0x7F) // a byte above 0x7F is negative where char is signed
        return put_visible_other(at, text, pos, shown);
    *at = c;
    shown = {1, 1};
    return at + 1;
}

// Appends all of `text`; when it would take more than `max_width` columns,
// only its start, followed by "...", within that width.
void append_visible(std::string& out, std::string_view text, std::size_t max_width = std::string_view::npos);

// What stands for the rest of a text cut short.
inline constexpr std::string_view ELLIPSIS = "...";

// The bytes of a text that can show within `max_width` columns (a width,
// not npos): a character is four bytes at most and takes a column at
// least, and one more than fits tells that the text is cut.
constexpr std::size_t bytes_that_can_show(std::size_t max_width) { return 4 * (max_width + 1); }

// The room that put_visible needs for a text of `bytes` bytes.
constexpr std::size_t visible_room(std::size_t bytes, std::size_t max_width)
{
    return (std::min(bytes, max_width) + 1) * MOST_VISIBLE_BYTES + ELLIPSIS.size();
}

// Writes what append_visible appends at `at`, where there is room for
// visible_room(text.size(), max_width) bytes; returns its end. Messages
// quote the user's text so, straight into the report.
char* put_visible(char* at, std::string_view text, std::size_t max_width);
