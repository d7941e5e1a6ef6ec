// The definition line store: every line of the car definition text that
// holds a word, its comment cut off, read whole before anything is parsed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

inline constexpr std::int32_t MAX_LINES = 256;
// Bytes of one stored line, its zero byte included; also the most one read
// takes, so a longer source line is stored as several pieces.
inline constexpr std::size_t LINE_LEN = 256;

// Where a piece of the text starts in the file, as an editor counts: lines
// from 1, each ended by LF (a CR LF pair is one end, a lone CR ends
// nothing), and byte columns from 1.
struct text_position {
    std::int32_t line;
    std::int32_t column;
};

struct line_store {
    std::array<std::array<char, LINE_LEN>, MAX_LINES> line;
    std::int32_t line_count;
    // For tools that point at the text: where each stored line starts, and,
    // when the text is too long, where the first piece past the limit does.
    std::array<text_position, MAX_LINES> origin;
    text_position overflow;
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

// Writes rigsmith's one line for a text with more pieces than the store
// holds, `path` naming the text, to `report`.
void report_too_long(std::FILE* report, const char* path);

// The same for a text already in memory, for tools that hold the bytes
// themselves (the checker, a web page): the same rules, the same store.
// Returns false when the text has more pieces than the store holds;
// `store.overflow` then says where the first of them starts.
bool read_definition_text(std::string_view text, line_store& store);
