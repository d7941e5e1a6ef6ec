// Positions: the protocol's UTF-16 lines and columns, the checker's LF
// lines and byte columns, and the byte offsets between them.
#include <gtest/gtest.h>

#include <string>

#include "text_positions.h"

namespace {

// down and up differ only where the offset falls inside a character.
struct position_case {
    const char* name;
    std::string text;
    std::size_t offset;
    lsp_position down; // the position the offset rounds down to
    lsp_position up;   // and up to
};

TEST(TextPositions, ByteOffsetsBecomeUtf16Positions)
{
    // Traces: in "; é t é", offset 5 starts the second é after four units (;, space, é, t), and
    // offset 6 sits inside it, giving 4 down and 5 up. In the four-byte case, offset 5 is the x
    // after two units plus a space, giving 3. A text ending in LF has an empty last line, so
    // offset 99 in "ab\n" is {1, 0}.
    const position_case cases[] = {
        {"ascii", "mass 1500\nredline 7400\n", 13, {1, 3}, {1, 3}},
        {"two-byte character counts one", "; \xc3\xa9t\xc3\xa9\nx", 5, {0, 4}, {0, 4}},
        {"inside a two-byte character", "; \xc3\xa9t\xc3\xa9\nx", 6, {0, 4}, {0, 5}},
        {"four-byte character counts two", "\xf0\x9f\x9a\x97 x", 5, {0, 3}, {0, 3}},
        {"inside a four-byte character", "\xf0\x9f\x9a\x97 x", 2, {0, 0}, {0, 2}},
        {"stray byte counts one", "a\xff\xfe" "b", 3, {0, 3}, {0, 3}},
        {"cut sequence at the end", "a\xe2\x82", 3, {0, 3}, {0, 3}},
        {"CR LF ends one line", "a\r\nb\r\nc", 6, {2, 0}, {2, 0}},
        {"between CR and LF: the line's end", "ab\r\nc", 3, {0, 2}, {0, 2}},
        {"a lone CR ends a line", "a\rb\rc", 4, {2, 0}, {2, 0}},
        {"past the end: the end", "ab\n", 99, {1, 0}, {1, 0}},
        {"on an LF: the line's end", "ab\ncd", 2, {0, 2}, {0, 2}},
    };
    // A fresh map per case, so no case depends on where an earlier one left the walk.
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.name);
        position_map map(c.text);
        lsp_position down = map.position_at(c.offset);
        lsp_position up = map.position_at(c.offset, rounding::up);
        EXPECT_EQ(down.line, c.down.line);
        EXPECT_EQ(down.character, c.down.character);
        EXPECT_EQ(up.line, c.up.line);
        EXPECT_EQ(up.character, c.up.character);
    }
}

struct offset_case {
    const char* name;
    std::string text;
    lsp_position at;
    std::size_t offset;
};

TEST(TextPositions, Utf16PositionsBecomeByteOffsets)
{
    const offset_case cases[] = {
        {"ascii", "mass 1500\nredline 7400\n", {1, 3}, 13},
        {"after a two-byte character", "\xc3\xa9x", {0, 1}, 2},
        {"after a four-byte character", "\xf0\x9f\x9a\x97x", {0, 2}, 4},
        {"between the halves of a pair: its start", "\xf0\x9f\x9a\x97x", {0, 1}, 0},
        {"past the line's end: before its CR LF", "ab\r\ncd", {0, 9}, 2},
        {"past the last line: the text's end", "ab\ncd", {7, 0}, 5},
        {"after a lone CR", "a\rbc", {1, 1}, 3},
        {"negative numbers: the start", "abc", {-4, -1}, 0},
        {"huge numbers: the end", "abc\n", {1LL << 40, 1LL << 40}, 4},
    };
    for (const offset_case& c : cases) {
        SCOPED_TRACE(c.name);
        position_map map(c.text);
        EXPECT_EQ(map.offset_at(c.at), c.offset);
    }
}

TEST(TextPositions, CheckerLinesEndAtLfOnly)
{
    // A lone CR ends a protocol line but not a checker line.
    std::string text = "a\rb\nmass 1\r\nx";
    position_map map(text);
    EXPECT_EQ(map.checker_offset(1, 3), 2u);
    EXPECT_EQ(map.checker_offset(2, 6), 9u);
    EXPECT_EQ(map.checker_offset(3, 1), 12u);
    EXPECT_EQ(map.checker_offset(9, 1), text.size());
    EXPECT_EQ(map.checker_offset(1, 1), 0u); // back to the start
    lsp_position mass = map.position_at(map.checker_offset(2, 1));
    EXPECT_EQ(mass.line, 2);
    EXPECT_EQ(mass.character, 0);
}

TEST(TextPositions, LookupsInAnyOrderAgreeWithFreshMaps)
{
    std::string text = "\xc3\xa9\xf0\x9f\x9a\x97" "a\r\nb\rc\n\xff" "d";
    position_map walked(text);
    for (std::size_t offset : {9u, 2u, 14u, 0u, 11u, 6u, 13u}) {
        position_map fresh(text);
        lsp_position a = walked.position_at(offset);
        lsp_position b = fresh.position_at(offset);
        EXPECT_EQ(a.line, b.line) << offset;
        EXPECT_EQ(a.character, b.character) << offset;
        // offset_at is checked on the walked map too, after its position_at calls moved it.
        EXPECT_EQ(walked.offset_at(a), position_map(text).offset_at(b)) << offset;
    }
}

} // namespace
