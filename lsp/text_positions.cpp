// Converting places in a document (see text_positions.h).
#include "text_positions.h"

#include <algorithm>

#include "visible_text.h"

namespace {

// The character at text[pos]: its bytes, and its UTF-16 code units.
struct char_size {
    std::size_t bytes;
    std::int64_t units;
};

char_size char_at(std::string_view text, std::size_t pos)
{
    if (static_cast<unsigned char>(text[pos]) < 0x80)
        return {1, 1};
    std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0)
        return {1, 1}; // a stray byte: one replacement character
    return {length, length == 4 ? 2 : 1};
}

} // namespace

void position_map::restart()
{
    line_ = 0;
    start_ = 0;
    end_known_ = false;
    counted_to_ = 0;
    units_ = 0;
}

void position_map::find_line_end()
{
    if (end_known_)
        return;
    std::size_t at = text_.find_first_of("\r\n", start_);
    if (at == std::string_view::npos) {
        end_ = text_.size();
        next_ = std::string_view::npos;
    } else {
        end_ = at;
        next_ = at + 1 + (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n');
    }
    end_known_ = true;
}

void position_map::to_line(std::int64_t line)
{
    if (line < line_)
        restart();
    while (line_ < line) {
        find_line_end();
        if (next_ == std::string_view::npos)
            return; // the last line: the caller sees that it stopped short
        ++line_;
        start_ = counted_to_ = next_;
        units_ = 0;
        end_known_ = false;
    }
}

void position_map::to_line_holding(std::size_t offset)
{
    if (offset < start_)
        restart();
    for (;;) {
        find_line_end();
        if (next_ == std::string_view::npos || offset < next_)
            return;
        ++line_;
        start_ = counted_to_ = next_;
        units_ = 0;
        end_known_ = false;
    }
}

lsp_position position_map::position_at(std::size_t offset, rounding inside)
{
    offset = std::min(offset, text_.size());
    to_line_holding(offset);
    offset = std::min(offset, end_);
    if (offset < counted_to_) {
        counted_to_ = start_;
        units_ = 0;
    }
    while (counted_to_ < offset) {
        char_size c = char_at(text_, counted_to_);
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
    if (line_ < at.line)
        return text_.size();
    std::int64_t target = std::max<std::int64_t>(at.character, 0);
    if (target < units_) {
        counted_to_ = start_;
        units_ = 0;
    }
    find_line_end();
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
        checker_line_ = 1;
        checker_start_ = 0;
    }
    while (checker_line_ < line) {
        std::size_t lf = text_.find('\n', checker_start_);
        if (lf == std::string_view::npos)
            return text_.size();
        checker_start_ = lf + 1;
        ++checker_line_;
    }
    std::size_t into = static_cast<std::size_t>(std::max(column, 1) - 1);
    return std::min(checker_start_ + into, text_.size());
}

std::string_view position_map::line_text(std::size_t offset)
{
    to_line_holding(std::min(offset, text_.size()));
    find_line_end();
    return text_.substr(start_, end_ - start_);
}
