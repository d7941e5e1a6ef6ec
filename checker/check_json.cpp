// Diagnostics as JSON (see check_json.h).
#include "check_json.h"

#include <cstdint>

#include "append_number.h"
#include "visible_text.h"

namespace {

// The members "line", "column", "end_line" and "end_column" of a range.
void append_range(std::string& out, std::int32_t line, std::int32_t column, std::int32_t end_line,
                  std::int32_t end_column)
{
    // Writes no leading comma, so each caller puts a range first in its object or follows it with
    // members that each begin with a comma.
    out += "\"line\":";
    append_number(out, line);
    out += ",\"column\":";
    append_number(out, column);
    out += ",\"end_line\":";
    append_number(out, end_line);
    out += ",\"end_column\":";
    append_number(out, end_column);
}

} // namespace

void append_json_string(std::string& out, std::string_view text)
{
    constexpr char HEX[] = "0123456789abcdef";
    auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        // A run of bytes that stand as they are, at once: nearly all of
        // every text.
        std::size_t end = pos;
        while (end < text.size() && plain(text[end]))
            ++end;
        out += text.substr(pos, end - pos);
        if (end == text.size())
            break;
        pos = end;
        auto c = static_cast<unsigned char>(text[pos]);
        if (std::size_t length = c >= 0x80 ? utf8_sequence_length(text, pos) : 0) {
            out += text.substr(pos, length);
            pos += length;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++pos;
        } else {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
            ++pos;
        }
    }
    out += '"';
}

void append_json_members(std::string& out, const diagnostic& d)
{
    // The range comes first because append_range writes no leading comma; every later member
    // starts with one.
    append_range(out, d.line, d.column, d.end_line, d.end_column);
    out += ",\"severity\":\"";
    out += severity_name(d.level);
    out += "\",\"code\":\"";
    out += d.code;
    out += "\",\"message\":";
    append_json_string(out, d.message);
    out += ",\"stored\":";
    // An empty stored text is written as null, so an empty string never appears for "stored".
    if (d.stored.empty())
        out += "null";
    else
        append_json_string(out, d.stored);
    out += ",\"fixes\":[";
    for (std::size_t i = 0; i < d.fixes.size(); ++i) {
        const text_fix& fix = d.fixes[i];
        out += i == 0 ? "{\"range\":{" : ",{\"range\":{";
        // A fix never spans lines: its end_line is the fix's own line.
        append_range(out, fix.line, fix.column, fix.line, fix.end_column);
        out += "},\"replacement\":";
        append_json_string(out, fix.replacement);
        out += "}";
    }
    out += "]";
}

void append_json_related(std::string& out, std::span<const diagnostic> found, std::size_t index)
{
    out += ",\"related\":[";
    // Collects only the unbroken run of related notes right after found[index]; the first
    // unrelated diagnostic ends it, and an index at the end yields an empty list.
    for (std::size_t i = index + 1; i < found.size() && found[i].related; ++i) {
        const diagnostic& note = found[i];
        out += i == index + 1 ? "{" : ",{";
        append_range(out, note.line, note.column, note.end_line, note.end_column);
        out += ",\"message\":";
        append_json_string(out, note.message);
        out += "}";
    }
    out += "]";
}
