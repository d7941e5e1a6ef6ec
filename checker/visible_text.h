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

#include <cstddef>
#include <string>
#include <string_view>

// Whether every byte of `text` is printable ASCII, and so shows as it is.
bool shows_as_it_is(std::string_view text);

// The length of the well-formed UTF-8 sequence of two to four bytes at
// text[pos]; 0 when none starts there (ASCII included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

struct visible_char {
    std::size_t size;  // bytes of the text it stands for
    std::size_t width; // columns it takes on the screen
};

// Appends the character that starts at text[pos] (pos < text.size()) as it
// shows, and says what it stands for.
visible_char append_visible_char(std::string& out, std::string_view text, std::size_t pos);

// What stands for the rest of a text cut short.
inline constexpr std::string_view ELLIPSIS = "...";

// Appends all of `text`; when it would take more than `max_width` columns,
// only its start, followed by "...", within that width.
void append_visible(std::string& out, std::string_view text, std::size_t max_width = std::string_view::npos);

// Makes what `out` holds from `start` on visible, as append_visible would
// have appended it: for a text put together in place from pieces, which
// nearly always shows as it is and then stays as it was written.
void make_visible_from(std::string& out, std::size_t start, std::size_t max_width);
