// Places in a document, as the protocol names them and as the checker does.
//
// The protocol counts lines ended by LF, CR LF or a lone CR, and columns
// in UTF-16 code units. The checker counts lines as rigsmith does (LF ends
// one, CR LF is one end, a lone CR ends nothing) and columns in bytes. The
// two meet at byte offsets into the text: every conversion goes through
// one.
//
// A byte that is no part of well-formed UTF-8 counts as one code unit, as
// an editor shows it as one replacement character; a character beyond
// U+FFFF counts as two. A position inside a character (the middle of a
// UTF-8 sequence, or between the two halves of a surrogate pair) is taken
// to the character's start, or, where asked, its end.
//
// The documents may be of any size, so nothing here indexes every line:
// a map walks forward through the text and keeps its place, which makes a
// run of lookups in text order cost one pass. It marks every 64th line it
// passes, so that a lookup before the last one (the note of a duplicate
// key points back to its first line) walks back from the nearest mark, not
// from the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A position as the protocol gives it: both from 0. Wide, as a client may
// send any number; the map clamps it to the text.
struct lsp_position {
    std::int64_t line;
    std::int64_t character;
    bool operator==(const lsp_position&) const = default;
};

struct lsp_range {
    lsp_position start;
    lsp_position end;
    bool operator==(const lsp_range&) const = default;
};

constexpr bool operator<=(const lsp_position& a, const lsp_position& b)
{
    return a.line < b.line || (a.line == b.line && a.character <= b.character);
}

// Where the position at a byte offset inside a character goes.
enum class rounding { down, up };

class position_map {
public:
    // The text must outlive the map.
    explicit position_map(std::string_view text) : text_(text) {}

    // The protocol's position of the byte at `offset`. An offset past the
    // end is the end; one on a line end, or between its CR and LF, is the
    // end of the line's text.
    lsp_position position_at(std::size_t offset, rounding inside = rounding::down);

    // The byte offset of a protocol position. A line past the last is the
    // end of the text, a character past the line's end the line's end.
    std::size_t offset_at(lsp_position at);

    // The byte offset of the checker's line and byte column (both from 1),
    // at most the text's length.
    std::size_t checker_offset(std::int32_t line, std::int32_t column);

    // The bytes of the protocol line that holds `offset`, its line end left
    // out.
    std::string_view line_text(std::size_t offset);

private:
    struct line_mark {
        std::int64_t line;
        std::size_t start;
    };
    static constexpr std::int64_t MARK_EVERY = 64;

    void go_to(const line_mark& mark);
    void next_line();
    void to_line(std::int64_t line);
    void to_line_holding(std::size_t offset);
    void find_line_end();

    std::string_view text_;
    // The protocol line the walk stands on: its number, where it starts,
    // where its text ends (its line end or the text's end) and where the
    // next line starts (npos: this is the last).
    std::int64_t line_ = 0;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::size_t next_ = 0;
    bool end_known_ = false;
    // How far along the line the code units have been counted.
    std::size_t counted_to_ = 0;
    std::int64_t units_ = 0;
    // The checker's line the walk stands on, and where it starts.
    std::int32_t checker_line_ = 1;
    std::size_t checker_start_ = 0;
    // Every MARK_EVERY-th line passed, in order, of either kind.
    std::vector<line_mark> marks_;
    std::vector<line_mark> checker_marks_;
};
