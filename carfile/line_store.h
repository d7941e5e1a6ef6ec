// The definition line store: every line of the car definition text that
// holds a word, its comment cut off, read whole before anything is parsed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr std::int32_t MAX_LINES = 256;
// Bytes of one stored line, its zero byte included; also the most one read
// takes, so a longer source line is stored as several pieces.
inline constexpr std::size_t LINE_LEN = 256;

struct line_store {
    std::array<std::array<char, LINE_LEN>, MAX_LINES> line;
    std::int32_t line_count;
};

// Reads the whole text from `in`, an open binary stream, and stores its
// lines in `store` in order. The text rules are applied here, the same on
// every host: CR LF reads as LF, a lone CR stays, byte 0x1A ends the text.
//
// A stored line is a piece of at most LINE_LEN - 1 characters up to and
// including its LF, cut at its first ';' and at its first zero byte, kept
// only when it holds a character that is not white space. Only kept pieces
// are counted, but once MAX_LINES are stored, any further piece, kept or
// not, makes the text too long.
//
// Returns false after writing one line to `report`: the text has more
// pieces than the store holds, or reading it failed (which is not taken for
// its end). `path` is used only in those lines.
bool read_definition_lines(std::FILE* in, const char* path, line_store& store, std::FILE* report);
