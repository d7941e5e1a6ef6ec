// Converting places in a document (see text_positions.h).
#include "text_positions.h"

#include <algorithm>

#include "visible_text.h"

namespace {

// The character at text[pos]: its bytes, and its UTF-16 code units.
struct char_size {
    // Bytes the character takes in the text; always at least one, so a walk always advances.
    std::size_t bytes;
    // Code units it takes in UTF-16: 2 for a four-byte sequence, which encodes a character beyond
    // U+FFFF, else 1.
    std::int64_t units;
};

// pos must be below text.size(); callers only ask while their count is short of an offset clamped
// to the line's end.
char_size char_at(std::string_view text, std::size_t pos)
{
    if (static_cast<unsigned char>(text[pos]) < 0x80)
        return {1, 1};
    std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0)
        return {1, 1}; // a stray byte: one replacement character
    return {length, length == 4 ? 2 : 1};
}

// The last of `marks` (in order of both line and start) for which
// `before(mark)` holds; null when none does.
template <class Mark, class Before> const Mark* last_mark(const std::vector<Mark>& marks, Before before)
{
    // partition_point needs `before` true on a prefix; marks are pushed in rising line and start,
    // so both the line and the start predicates hold on a prefix.
    auto after = std::partition_point(marks.begin(), marks.end(), before);
    return after == marks.begin() ? nullptr : &*(after - 1);
}

} // namespace

// Restarts the column count at the mark's line start and forgets the line end, which find_line_end
// then recomputes.
void position_map::go_to(const line_mark& mark)
{
    line_ = mark.line;
    start_ = counted_to_ = mark.start;
    units_ = 0;
    end_known_ = false;
}

// Needs next_ known and not npos. A mark is pushed only past the last one, so walking again over
// lines after a jump back adds no duplicate and marks_ stays sorted.
void position_map::next_line()
{
    go_to({line_ + 1, next_});
    if (line_ % MARK_EVERY == 0 && (marks_.empty() || marks_.back().line < line_))
        marks_.push_back({line_, start_});
}

void position_map::find_line_end()
{
    if (end_known_)
        return;
    // LF ends nearly every line: found first, then a CR before it, each by
    // the library's fast search.
    std::size_t at = std::min(text_.find('\n', start_), text_.size());
    // The CR search is cut at the LF, so it finds only a CR on this line. In "ab\r\nc" the LF is
    // at 3 and the CR at 2, so end_ is 2 and next_ is 4. In "a\rb" there is no LF, so at starts at
    // 3 and the CR at 1 makes it 1, with next_ 2.
    at = std::min(at, text_.substr(0, at).find('\r', start_));
    end_ = at;
    // Only a line ended by the text is the last; after a final LF the last line is empty and
    // starts at the text's size.
    if (at == text_.size())
        next_ = std::string_view::npos;
    else
        next_ = at + 1 + (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n');
    end_known_ = true;
}

void position_map::to_line(std::int64_t line)
{
    if (line < line_) {
        const line_mark* mark = last_mark(marks_, [line](const line_mark& m) { return m.line <= line; });
        go_to(mark != nullptr ? *mark : line_mark{0, 0});
    }
    while (line_ < line) {
        find_line_end();
        if (next_ == std::string_view::npos)
            return; // the last line: the caller sees that it stopped short
        next_line();
    }
}

// An offset belongs to the line while it is below next_, which takes in the line-end bytes;
// position_at clamps those to end_.
void position_map::to_line_holding(std::size_t offset)
{
    if (offset < start_) {
        const line_mark* mark = last_mark(marks_, [offset](const line_mark& m) { return m.start <= offset; });
        go_to(mark != nullptr ? *mark : line_mark{0, 0});
    }
    for (;;) {
        find_line_end();
        if (next_ == std::string_view::npos || offset < next_)
            return;
        next_line();
    }
}

lsp_position position_map::position_at(std::size_t offset, rounding inside)
{
    offset = std::min(offset, text_.size());
    to_line_holding(offset);
    // An offset on a CR or LF becomes the line's end, as the header promises.
    offset = std::min(offset, end_);
    // The count is kept between calls on the same line and restarted from the line start only when
    // the offset lies behind it.
    if (offset < counted_to_) {
        counted_to_ = start_;
        units_ = 0;
    }
    while (counted_to_ < offset) {
        char_size c = char_at(text_, counted_to_);
        // The offset falls inside this character: down keeps the units before it, up adds the
        // character's units, so for a four-byte character up skips both halves.
        if (counted_to_ + c.bytes > offset)
            return {line_, inside == rounding::up ? units_ + c.units : units_};
        counted_to_ += c.bytes;
        units_ += c.units;
    }
    return {line_, units_};
}

std::size_t position_map::offset_at(lsp_position at)
{
    to_line(std::max<std::int64_t>(at.line, 0));
    // to_line stopped on the last line, so the asked line is past the text.
    if (line_ < at.line)
        return text_.size();
    std::int64_t target = std::max<std::int64_t>(at.character, 0);
    // The count from an earlier call is reused when the target lies ahead of it, as in a run of
    // lookups along one line.
    if (target < units_) {
        counted_to_ = start_;
        units_ = 0;
    }
    // to_line may have moved to a new line and left its end unknown.
    find_line_end();
    // Stops at end_, so a character past the line's end gives the offset before the CR or LF.
    while (counted_to_ < end_ && units_ < target) {
        char_size c = char_at(text_, counted_to_);
        if (units_ + c.units > target)
            break; // between the halves of a surrogate pair
        counted_to_ += c.bytes;
        units_ += c.units;
    }
    return counted_to_;
}

std::size_t position_map::checker_offset(std::int32_t line, std::int32_t column)
{
    if (line < checker_line_) {
        const line_mark* mark = last_mark(checker_marks_, [line](const line_mark& m) { return m.line <= line; });
        checker_line_ = mark != nullptr ? static_cast<std::int32_t>(mark->line) : 1;
        checker_start_ = mark != nullptr ? mark->start : 0;
    }
    while (checker_line_ < line) {
        std::size_t lf = text_.find('\n', checker_start_);
        if (lf == std::string_view::npos)
            return text_.size();
        // A line past the last returns the text's size at 548 without moving this walk.
        checker_start_ = lf + 1;
        if (++checker_line_ % MARK_EVERY == 0 && (checker_marks_.empty() || checker_marks_.back().line < checker_line_))
            checker_marks_.push_back({checker_line_, checker_start_});
    }
    // A column below 1 is taken as 1. The column is added in bytes without stopping at the line's
    // LF, so only the text's length bounds it.
    std::size_t into = static_cast<std::size_t>(std::max(column, 1) - 1);
    return std::min(checker_start_ + into, text_.size());
}

// to_line_holding leaves end_ set, so the slice runs from the line's start to before its CR, LF or
// CR LF.
std::string_view position_map::line_text(std::size_t offset)
{
    to_line_holding(std::min(offset, text_.size()));
    find_line_end();
    return text_.substr(start_, end_ - start_);
}
