// Printing diagnostics (see print_diagnostics.h).
#include "print_diagnostics.h"

#include <algorithm>
#include <cstdint>

#include "append_number.h"
#include "check_json.h"
#include "visible_text.h"

namespace {

// Widest source line shown: wider ones show a stretch around the caret.
constexpr std::size_t SOURCE_WIDTH = 120;

// The colours of the text form, as compilers colour their diagnostics: the
// location bold, the severity and the code in the severity's colour, the
// caret line green; the message and the source line stay as they are, to
// be read. Each part that is coloured takes its escape sequence from the
// palette in use, and the plain palette has none, so that one path writes
// both forms.
struct palette {
    std::string_view location;
    std::string_view error;
    std::string_view warning;
    std::string_view note;
    std::string_view caret;
    std::string_view help;
    std::string_view reset;

    std::string_view level(severity s) const
    {
        return s == severity::error ? error : s == severity::warning ? warning : note;
    }
};

const palette PLAIN{};
// Select Graphic Rendition sequences: 1 bold, 31 red, 35 magenta, 36 cyan,
// 32 green; 0 back to plain. A fix's "help:" is bold, as compilers have it.
const palette COLOURED{"\x1b[1m", "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m", "\x1b[1;32m", "\x1b[1m", "\x1b[0m"};

// Switches the terminal to `colour`, or back to plain with the palette's
// reset. The plain palette's colours are empty: a report of the mistaken
// benchmark definition passes some 3,000 of them, and appending each as
// an empty string cost a tenth of rigcheck's instructions on it, which
// stay within 12 times rigsmith's (see docs/building.md).
void set_colour(std::string& out, std::string_view colour)
{
    if (!colour.empty())
        out += colour;
}

// The caret under a column and `tildes` under the rest of the range, as
// compilers underline it (^~~~), after `indent` spaces, and the line end.
void append_caret(std::string& out, std::size_t indent, std::size_t tildes, const palette& colours)
{
    out.append(indent, ' ');
    set_colour(out, colours.caret);
    out += '^';
    out.append(tildes, '~');
    set_colour(out, colours.reset);
    out += '\n';
}

// Where each line of a text starts.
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

// A line as it shows: its characters made visible, and for each where it
// starts in the line, in what is shown, and in columns, with one entry
// more for the line's end. Made once for all the diagnostics on a line,
// which come together: a long line quoted under hundreds of diagnostics is
// made visible once.
struct visible_line {
    struct character {
        std::size_t byte;
        std::size_t text;
        std::size_t width;
    };
    std::string_view source; // the line it shows
    bool made = false;
    std::string shown;
    std::vector<character> chars;

    const character& end() const { return chars.back(); }
};

void make_visible(visible_line& visible, std::string_view line)
{
    if (visible.made && visible.source.data() == line.data() && visible.source.size() == line.size())
        return;
    visible.source = line;
    visible.made = true;
    visible.shown.clear();
    visible.chars.clear();
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        visible.chars.push_back({pos, visible.shown.size(), width});
        visible_char c = append_visible_char(visible.shown, line, pos);
        pos += c.size;
        width += c.width;
    }
    visible.chars.push_back({line.size(), visible.shown.size(), width});
}

// The columns before the first character that starts at `byte` or after
// it; past the line's end, a column a byte.
std::size_t width_before(const visible_line& visible, std::size_t byte)
{
    auto found = std::partition_point(visible.chars.begin(), visible.chars.end(),
                                      [byte](const auto& c) { return c.byte < byte; });
    return found != visible.chars.end() ? found->width : visible.end().width + (byte - visible.source.size());
}

// The line as shown and a caret under `d`'s range, for a line that does
// not show as it is: its characters made visible, and when it is too wide,
// a stretch around the caret with "..." where it was cut.
void append_visible_source(std::string& out, visible_line& visible, std::string_view line, const diagnostic& d,
                           const palette& colours)
{
    make_visible(visible, line);
    const auto& chars = visible.chars;
    auto byte = static_cast<std::size_t>(d.column - 1);
    std::size_t end_byte = byte + tildes_under(d, line.size()) + 1;
    const std::size_t width = visible.end().width;
    std::size_t caret = width_before(visible, byte);
    std::size_t caret_end = std::min(width_before(visible, end_byte), width);
    std::size_t from = 0;
    std::size_t to = chars.size() - 1;
    if (width > SOURCE_WIDTH) {
        std::size_t room = SOURCE_WIDTH - 2 * ELLIPSIS.size();
        std::size_t first = std::min(caret > room / 2 ? caret - room / 2 : 0, width - room);
        from = static_cast<std::size_t>(
            std::partition_point(chars.begin(), chars.end(), [first](const auto& c) { return c.width < first; }) -
            chars.begin());
        std::size_t start_width = chars[from].width;
        to = static_cast<std::size_t>(std::partition_point(chars.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                                           chars.end(),
                                                           [&](const auto& c) { return c.width - start_width <= room; }) -
                                      chars.begin()) - 1;
    }
    std::size_t indent = 0;
    if (from > 0) {
        out += ELLIPSIS;
        indent = ELLIPSIS.size();
    }
    out.append(visible.shown, chars[from].text, chars[to].text - chars[from].text);
    if (to + 1 < chars.size())
        out += ELLIPSIS;
    out += '\n';
    std::size_t shown_caret = std::min(caret, chars[to].width);
    std::size_t shown_end = std::min(caret_end, chars[to].width);
    std::size_t tildes = shown_end > shown_caret + 1 ? shown_end - shown_caret - 1 : 0;
    append_caret(out, indent + shown_caret - chars[from].width, tildes, colours);
}

// Whether the fixes of `d` stand on `line`, the line shown, in order and
// apart, as the fixes of one diagnostic do; a help line shows them only
// then.
bool fixes_on_line(std::string_view line, const diagnostic& d)
{
    std::size_t done = 0;
    for (const text_fix& fix : d.fixes) {
        auto from = static_cast<std::size_t>(fix.column - 1);
        auto to = static_cast<std::size_t>(fix.end_column - 1);
        if (fix.line != d.line || from < done || to > line.size() || to < from)
            return false; // said in JSON only
        done = to;
    }
    return true;
}

// "help: with the fix, the line reads: LINE", the line as `d`'s fixes make
// it (see fixes_on_line), made visible.
void append_fixed_line(std::string& out, std::string_view line, const diagnostic& d, const palette& colours)
{
    set_colour(out, colours.help);
    out += "help:";
    set_colour(out, colours.reset);
    out += " with the fix, the line reads: ";
    std::size_t start = out.size();
    std::size_t done = 0;
    for (const text_fix& fix : d.fixes) {
        out += line.substr(done, static_cast<std::size_t>(fix.column - 1) - done);
        out += fix.replacement;
        done = static_cast<std::size_t>(fix.end_column - 1);
    }
    out += line.substr(done);
    make_visible_from(out, start, SOURCE_WIDTH);
    out += '\n';
}

} // namespace

void append_text_form(std::string& out, std::string_view file, std::string_view bytes,
                      std::span<const diagnostic> found, const text_options& options)
{
    const palette& colours = options.colour ? COLOURED : PLAIN;
    const std::vector<std::size_t> starts = line_starts(bytes);
    // Room for a typical report, so that it is seldom copied as it grows:
    // each diagnostic names the file, and a message takes some hundred
    // bytes, its source and caret lines as many again.
    out.reserve(out.size() + found.size() * (file.size() + (options.quiet ? 160 : 320)));
    visible_line visible;
    for (const diagnostic& d : found) {
        set_colour(out, colours.location);
        out += file;
        out += ':';
        append_number(out, d.line);
        out += ':';
        append_number(out, d.column);
        out += ':';
        set_colour(out, colours.reset);
        out += ' ';
        set_colour(out, colours.level(d.level));
        out += severity_name(d.level);
        out += ':';
        set_colour(out, colours.reset);
        out += ' ';
        out += d.message;
        out += " [";
        set_colour(out, colours.level(d.level));
        out += d.code;
        set_colour(out, colours.reset);
        out += "]\n";
        if (options.quiet || about_whole_text(d))
            continue;
        std::string_view line = source_line(bytes, starts, d.line);
        // Most lines are short plain ASCII, and show as they are.
        if (line.size() <= SOURCE_WIDTH && static_cast<std::size_t>(d.column - 1) <= line.size() &&
            shows_as_it_is(line)) {
            out += line;
            out += '\n';
            append_caret(out, static_cast<std::size_t>(d.column - 1), tildes_under(d, line.size()), colours);
        } else {
            append_visible_source(out, visible, line, d, colours);
        }
        if (!d.fixes.empty() && fixes_on_line(line, d))
            append_fixed_line(out, line, d, colours);
    }
}

void append_json_form(std::string& out, std::string_view file, std::span<const diagnostic> found)
{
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
