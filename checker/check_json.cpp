// Diagnostics as JSON (see check_json.h).
#include "check_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "put_number.h"
#include "short_copy.h"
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

// Flags the bytes of `word` that a JSON string cannot hold as they are
// (the first flag is exact, see text_words.h): those that are no
// printable ASCII, quotes and backslashes.
constexpr std::uint64_t json_escapes(std::uint64_t word)
{
    return unprintable_bytes(word) | bytes_equal(word, '"') | bytes_equal(word, '\\');
}

// Copies the bytes of `text` to `at` up to the first one that a JSON
// string cannot hold as it is, and returns how many those are:
// text.size() when there is none. Bytes after them may be copied too, up
// to the end of `text`. Eight bytes at a time, each looked at as it is
// copied: messages are a hundred bytes or two, and nearly all plain.
std::size_t copy_plain(char* at, std::string_view text)
{
    const char* from = text.data();
    const std::size_t size = text.size();
    if (size < WORD_BYTES) {
        // A stored value or a replacement, mostly.
        for (std::size_t pos = 0; pos < size; ++pos) {
            if (!JSON_PLAIN[static_cast<unsigned char>(from[pos])])
                return pos;
            at[pos] = from[pos];
        }
        return size;
    }
    for (std::size_t pos = 0;; pos += WORD_BYTES) {
        // The last word ends with the text, over bytes of the one before,
        // which were plain and so flag nothing.
        pos = std::min(pos, size - WORD_BYTES);
        std::uint64_t word = load_word(from + pos);
        std::memcpy(at + pos, &word, sizeof word);
        if (std::uint64_t flags = json_escapes(word))
            return pos + first_flagged(flags);
        if (pos + WORD_BYTES == size)
            return size;
    }
}

// Writes the rest of `text` from `pos`, where a byte stands that a JSON
// string cannot hold as it is, to `at`, escaped; returns the end. Out of
// line: nearly every text is plain.
[[gnu::noinline]] char* put_escaped(output_room& room, char* at, std::string_view text, std::size_t pos)
{
    constexpr char HEX[] = "0123456789abcdef";
    // An escape takes up to six bytes ("\u00XX") for one; then the
    // closing quote.
    room.at = at;
    room.ensure(6 * (text.size() - pos) + 1);
    at = room.at;
    while (pos < text.size()) {
        auto c = static_cast<unsigned char>(text[pos]);
        if (std::size_t length = c >= 0x80 ? utf8_sequence_length(text, pos) : 0) {
            at = put_short(at, text.substr(pos, length));
            pos += length;
        } else if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = static_cast<char>(c);
            ++pos;
        } else {
            at = put_short(at, "\\u00");
            *at++ = HEX[c >> 4];
            *at++ = HEX[c & 0xF];
            ++pos;
        }
        std::size_t plain = copy_plain(at, text.substr(pos));
        at += plain;
        pos += plain;
    }
    return at;
}

// The members "line", "column", "end_line" and "end_column" of a range.
void put_range(output_room& room, std::int32_t line, std::int32_t column, std::int32_t end_line,
               std::int32_t end_column)
{
    constexpr std::string_view LINE = "\"line\":";
    constexpr std::string_view COLUMN = ",\"column\":";
    constexpr std::string_view END_LINE = ",\"end_line\":";
    constexpr std::string_view END_COLUMN = ",\"end_column\":";
    room.ensure(LINE.size() + COLUMN.size() + END_LINE.size() + END_COLUMN.size() + 4 * NUMBER_ROOM);
    char* at = room.at;
    at = put_short(at, LINE);
    at = put_number(at, line);
    at = put_short(at, COLUMN);
    at = put_number(at, column);
    at = put_short(at, END_LINE);
    at = put_number(at, end_line);
    at = put_short(at, END_COLUMN);
    at = put_number(at, end_column);
    room.at = at;
}

void put_range(output_room& room, const diagnostic& d)
{
    put_range(room, d.line, d.column, d.end_line, d.end_column);
}

} // namespace

void put_json_string(output_room& room, std::string_view text)
{
    // Room for the text as it is and its quotes: all of it, nearly
    // always. An escape makes room for the rest (put_escaped).
    room.ensure(text.size() + 2);
    char* at = room.at;
    *at++ = '"';
    std::size_t plain = copy_plain(at, text);
    at += plain;
    if (plain < text.size())
        at = put_escaped(room, at, text, plain);
    *at++ = '"';
    room.at = at;
}

void append_json_string(std::string& out, std::string_view text)
{
    output_room room{.out = out, .stretch = 0};
    put_json_string(room, text);
    room.close();
}

void put_json_members(output_room& room, const diagnostic& d)
{
    constexpr std::string_view SEVERITY = ",\"severity\":\"";
    constexpr std::string_view CODE = "\",\"code\":\"";
    constexpr std::string_view MESSAGE = "\",\"message\":";
    put_range(room, d);
    std::string_view level = severity_name(d.level);
    room.ensure(SEVERITY.size() + level.size() + CODE.size() + d.code.size() + MESSAGE.size());
    char* at = room.at;
    at = put_short(at, SEVERITY);
    at = put_short(at, level);
    at = put_short(at, CODE);
    at = put_short(at, d.code);
    at = put_short(at, MESSAGE);
    room.at = at;
    put_json_string(room, d.message);
    if (d.stored.empty()) {
        room.put(",\"stored\":null");
    } else {
        room.put(",\"stored\":");
        put_json_string(room, d.stored);
    }
    room.put(",\"fixes\":[");
    for (std::size_t i = 0; i < d.fixes.size(); ++i) {
        const text_fix& fix = d.fixes[i];
        room.put(i == 0 ? "{\"range\":{" : ",{\"range\":{");
        put_range(room, fix.line, fix.column, fix.line, fix.end_column);
        room.put("},\"replacement\":");
        put_json_string(room, fix.replacement);
        room.put("}");
    }
    room.put("]");
}

void put_json_related(output_room& room, std::span<const diagnostic> found, std::size_t index)
{
    room.put(",\"related\":[");
    for (std::size_t i = index + 1; i < found.size() && found[i].related; ++i) {
        const diagnostic& note = found[i];
        room.put(i == index + 1 ? "{" : ",{");
        put_range(room, note);
        room.put(",\"message\":");
        put_json_string(room, note.message);
        room.put("}");
    }
    room.put("]");
}
