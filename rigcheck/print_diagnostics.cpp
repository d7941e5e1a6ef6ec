// Printing diagnostics (see print_diagnostics.h).
#include "print_diagnostics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "check_json.h"
#include "visible_text.h"

namespace {

// Widest source line shown: wider ones show a stretch around the caret.
constexpr std::size_t SOURCE_WIDTH = 120;
constexpr std::string_view ELLIPSIS = "...";

// The colours of the text form, as compilers colour their diagnostics: the
// location bold, the severity and the code in the severity's colour, the
// caret line green; the message and the source line stay as they are, to
// be read. All the form's colour is chosen here: each part that is coloured
// takes its escape sequence from the palette in use, and the plain palette
// has none, so that one path writes both forms.
struct palette {
    std::string_view location;
    std::array<std::string_view, 3> levels; // by severity: error, warning, note
    std::string_view caret;
    std::string_view help;
    std::string_view reset;

    std::string_view level(severity s) const { return levels[static_cast<std::size_t>(s)]; }
};

constexpr palette PLAIN{};
// Select Graphic Rendition sequences: 1 bold, 31 red, 35 magenta, 36 cyan,
// 32 green; 0 back to plain. A fix's "help:" is bold, as compilers have it.
constexpr palette COLOURED{"\x1b[1m", {"\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m"}, "\x1b[1;32m", "\x1b[1m", "\x1b[0m"};

// The most bytes a palette adds to a diagnostic's header: the location,
// the severity and the code, each reset after it.
constexpr std::size_t header_colour_bytes(const palette& p)
{
    return p.location.size() + 2 * std::max({p.levels[0].size(), p.levels[1].size(), p.levels[2].size()}) +
           3 * p.reset.size();
}

// A report is hundreds of short pieces: each diagnostic is written through
// a pointer into room made for all of it at once, rather than appended
// piece by piece, each append checking and updating the string's size.
char* make_room(std::string& out, std::size_t count)
{
    std::size_t size = out.size();
    out.resize(size + count);
    return out.data() + size;
}

// Gives back the room after `end` that was not written.
void close_room(std::string& out, const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); }

char* put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// The caret under a column and `tildes` under the rest of the range, as
// compilers underline it (^~~~), in the caret's colour, and the line end:
// at most CARET_ROOM bytes and the tildes.
char* put_caret(char* at, const palette& colours, std::size_t tildes)
{
    at = put(at, colours.caret);
    *at++ = '^';
    at = std::fill_n(at, tildes, '~');
    at = put(at, colours.reset);
    *at++ = '\n';
    return at;
}
constexpr std::size_t CARET_ROOM = COLOURED.caret.size() + COLOURED.reset.size() + 2;

// Where each line of a text starts, found once for all its diagnostics.
std::vector<std::size_t> line_starts(std::string_view bytes)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
        starts.push_back(at + 1);
    return starts;
}

// Line `line` (from 1) without its line end.
std::string_view source_line(std::string_view bytes, const std::vector<std::size_t>& starts, std::int32_t line)
{
    auto index = static_cast<std::size_t>(line - 1);
    if (line < 1 || index >= starts.size())
        return {};
    std::size_t start = starts[index];
    std::size_t end = index + 1 < starts.size() ? starts[index + 1] - 1 : bytes.size();
    if (end > start && bytes[end - 1] == '\r' && end < bytes.size())
        --end; // the CR of a CR LF end
    return bytes.substr(start, end - start);
}

// How many tildes follow the caret under `d`'s range on a line of `size`
// bytes: one a byte, none past the line's end.
std::size_t tildes_under(const diagnostic& d, std::size_t size)
{
    auto first = static_cast<std::size_t>(d.column - 1);
    if (d.end_line != d.line || d.end_column <= d.column + 1 || first >= size)
        return 0;
    return std::min(static_cast<std::size_t>(d.end_column - d.column), size - first) - 1;
}

// Whether `line` is shown as it is, with a caret under `column`: most
// lines are plain ASCII and short.
bool shown_as_it_is(std::string_view line, std::int32_t column)
{
    return line.size() <= SOURCE_WIDTH && static_cast<std::size_t>(column - 1) <= line.size() && shows_as_it_is(line);
}

// The line as shown and a caret under `d`'s range, for a line that is not
// shown_as_it_is: its characters made visible, and when it is too wide, a
// stretch around the caret with "..." where it was cut.
void append_visible_source(std::string& out, std::string_view line, const diagnostic& d, const palette& colours)
{
    auto byte = static_cast<std::size_t>(d.column - 1);
    std::size_t end_byte = byte + tildes_under(d, line.size()) + 1;
    struct shown_char {
        std::size_t text;  // where it starts in `shown`
        std::size_t width; // columns before it
    };
    std::string shown;
    std::vector<shown_char> chars;
    std::size_t width = 0;
    std::size_t caret = std::string_view::npos;
    std::size_t caret_end = std::string_view::npos; // the width before the range's end
    for (std::size_t pos = 0; pos < line.size();) {
        if (caret == std::string_view::npos && pos >= byte)
            caret = width;
        if (caret_end == std::string_view::npos && pos >= end_byte)
            caret_end = width;
        chars.push_back({shown.size(), width});
        visible_char c = append_visible_char(shown, line, pos);
        pos += c.size;
        width += c.width;
    }
    chars.push_back({shown.size(), width});
    if (caret == std::string_view::npos)
        caret = width + (byte > line.size() ? byte - line.size() : 0);
    std::size_t from = 0;
    std::size_t to = chars.size() - 1;
    if (width > SOURCE_WIDTH) {
        std::size_t room = SOURCE_WIDTH - 2 * ELLIPSIS.size();
        std::size_t first = std::min(caret > room / 2 ? caret - room / 2 : 0, width - room);
        while (chars[from].width < first)
            ++from;
        to = from;
        while (to + 1 < chars.size() && chars[to + 1].width - chars[from].width <= room)
            ++to;
    }
    std::size_t indent = 0;
    if (from > 0) {
        out += ELLIPSIS;
        indent = ELLIPSIS.size();
    }
    out.append(shown, chars[from].text, chars[to].text - chars[from].text);
    if (to + 1 < chars.size())
        out += ELLIPSIS;
    out += '\n';
    std::size_t shown_caret = std::min(caret, chars[to].width);
    std::size_t shown_end = std::min(caret_end == std::string_view::npos ? width : caret_end, chars[to].width);
    std::size_t tildes = shown_end > shown_caret + 1 ? shown_end - shown_caret - 1 : 0;
    out.append(indent + shown_caret - chars[from].width, ' ');
    close_room(out, put_caret(make_room(out, CARET_ROOM + tildes), colours, tildes));
}

// "help: LINE", the line as `d`'s fixes make it, made visible; nothing for
// a diagnostic without fixes. The fixes of one diagnostic stand on its
// line, in order and apart.
void append_fixed_line(std::string& out, std::string_view line, const diagnostic& d, const palette& colours)
{
    if (d.fixes.empty())
        return;
    std::string fixed;
    std::size_t done = 0;
    for (const text_fix& fix : d.fixes) {
        auto from = static_cast<std::size_t>(fix.column - 1);
        auto to = static_cast<std::size_t>(fix.end_column - 1);
        if (fix.line != d.line || from < done || to > line.size() || to < from)
            return; // not on the line shown: said in JSON only
        fixed.append(line.substr(done, from - done));
        fixed.append(fix.replacement);
        done = to;
    }
    fixed.append(line.substr(done));
    out += colours.help;
    out += "help:";
    out += colours.reset;
    out += " with the fix, the line reads: ";
    append_visible(out, fixed, SOURCE_WIDTH);
    out += '\n';
}

} // namespace

void append_text_form(std::string& out, std::string_view file, std::string_view bytes,
                      const std::vector<diagnostic>& found, const text_options& options)
{
    // ":LINE:COLUMN: " and "SEVERITY: ", " [" and "]\n" at their widest.
    constexpr std::size_t HEADER_PUNCTUATION = 2 * 12 + 2 + 9 + 2 + 2;
    const palette& colours = options.colour ? COLOURED : PLAIN;
    const std::size_t painted = header_colour_bytes(colours);
    std::vector<std::size_t> starts;
    out.reserve(out.size() + found.size() * (options.quiet ? 160 : 320));
    for (const diagnostic& d : found) {
        std::string_view line;
        bool source = !options.quiet && !about_whole_text(d);
        if (source) {
            if (starts.empty())
                starts = line_starts(bytes);
            line = source_line(bytes, starts, d.line);
        }
        // The line and its caret line, each at most as long as the line.
        bool plain_source = source && shown_as_it_is(line, d.column);
        char* at = make_room(out, file.size() + HEADER_PUNCTUATION + d.message.size() + d.code.size() + painted +
                                      (plain_source ? 2 * line.size() + 1 + CARET_ROOM : 0));
        at = put(at, colours.location);
        at = put(at, file);
        *at++ = ':';
        at = std::to_chars(at, at + 12, d.line).ptr;
        *at++ = ':';
        at = std::to_chars(at, at + 12, d.column).ptr;
        *at++ = ':';
        at = put(at, colours.reset);
        *at++ = ' ';
        at = put(at, colours.level(d.level));
        at = put(at, severity_name(d.level));
        *at++ = ':';
        at = put(at, colours.reset);
        *at++ = ' ';
        at = put(at, d.message);
        at = put(at, " [");
        at = put(at, colours.level(d.level));
        at = put(at, d.code);
        at = put(at, colours.reset);
        at = put(at, "]\n");
        if (plain_source) {
            at = put(at, line);
            *at++ = '\n';
            at = std::fill_n(at, d.column - 1, ' ');
            at = put_caret(at, colours, tildes_under(d, line.size()));
        }
        close_room(out, at);
        if (source && !plain_source)
            append_visible_source(out, line, d, colours);
        if (source)
            append_fixed_line(out, line, d, colours);
    }
}

void append_json_form(std::string& out, std::string_view file, const std::vector<diagnostic>& found)
{
    out.reserve(out.size() + found.size() * 256);
    std::string start = "{\"file\":";
    append_json_string(start, file);
    start += ',';
    for (std::size_t i = 0; i < found.size(); ++i) {
        out += start;
        append_json_members(out, found[i]);
        append_json_related(out, found, i);
        out += "}\n";
    }
}
