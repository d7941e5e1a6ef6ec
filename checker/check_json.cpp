// Diagnostics as JSON (see check_json.h).
#include "check_json.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "text_words.h"
#include "visible_text.h"

namespace {

// The bytes that stand in a JSON string as they are.
constexpr std::array<bool, 256> JSON_PLAIN = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

void append_number(std::string& out, std::int64_t value)
{
    // Lines and columns: nearly all under a hundred.
    if (value >= 0 && value < 100) {
        if (value >= 10)
            out += static_cast<char>('0' + value / 10);
        out += static_cast<char>('0' + value % 10);
        return;
    }
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    out.append(digits, end);
}

// Where the first byte of `text` from `pos` on that a JSON string cannot
// hold as it is stands; text.size() when there is none. Eight bytes at a
// time: messages are a hundred bytes or two, and nearly all plain.
std::size_t plain_end(std::string_view text, std::size_t pos)
{
    for (; pos + WORD_BYTES <= text.size(); pos += WORD_BYTES) {
        std::uint64_t word = load_word(text.data() + pos);
        std::uint64_t flags = bytes_below(word, 0x20) | (word & TOP_BITS) | bytes_equal(word, '"') |
                              bytes_equal(word, '\\') | bytes_equal(word, '\x7F');
        if (flags != 0)
            return pos + first_flagged(flags);
    }
    while (pos < text.size() && JSON_PLAIN[static_cast<unsigned char>(text[pos])])
        ++pos;
    return pos;
}

// The members "line", "column", "end_line" and "end_column" of a range.
void append_range(std::string& out, std::int32_t line, std::int32_t column, std::int32_t end_line,
                  std::int32_t end_column)
{
    out += "\"line\":";
    append_number(out, line);
    out += ",\"column\":";
    append_number(out, column);
    out += ",\"end_line\":";
    append_number(out, end_line);
    out += ",\"end_column\":";
    append_number(out, end_column);
}

void append_range(std::string& out, const diagnostic& d)
{
    append_range(out, d.line, d.column, d.end_line, d.end_column);
}

} // namespace

void append_json_string(std::string& out, std::string_view text)
{
    constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs that need no escape, nearly all of every text, go in one step.
        std::size_t plain = plain_end(text, pos);
        out.append(text, pos, plain - pos);
        if ((pos = plain) == text.size())
            break;
        auto c = static_cast<unsigned char>(text[pos]);
        if (std::size_t length = c >= 0x80 ? utf8_sequence_length(text, pos) : 0) {
            out.append(text.substr(pos, length));
            pos += length;
            continue;
        }
        ++pos;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    out += '"';
}

void append_json_members(std::string& out, const diagnostic& d)
{
    append_range(out, d);
    out += ",\"severity\":\"";
    out += severity_name(d.level);
    out += "\",\"code\":\"";
    out += d.code;
    out += "\",\"message\":";
    append_json_string(out, d.message);
    out += ",\"stored\":";
    if (d.stored.empty())
        out += "null";
    else
        append_json_string(out, d.stored);
    out += ",\"fixes\":[";
    for (std::size_t i = 0; i < d.fixes.size(); ++i) {
        const text_fix& fix = d.fixes[i];
        out += i == 0 ? "{\"range\":{" : ",{\"range\":{";
        append_range(out, fix.line, fix.column, fix.line, fix.end_column);
        out += "},\"replacement\":";
        append_json_string(out, fix.replacement);
        out += '}';
    }
    out += ']';
}

void append_json_related(std::string& out, std::span<const diagnostic> found, std::size_t index)
{
    out += ",\"related\":[";
    for (std::size_t i = index + 1; i < found.size() && found[i].related; ++i) {
        const diagnostic& note = found[i];
        out += i == index + 1 ? "{" : ",{";
        append_range(out, note);
        out += ",\"message\":";
        append_json_string(out, note.message);
        out += '}';
    }
    out += ']';
}
