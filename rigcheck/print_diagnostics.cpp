// Printing diagnostics (see print_diagnostics.h).
#include "print_diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "check_json.h"
#include "output_room.h"
#include "put_number.h"
#include "short_copy.h"
#include "visible_text.h"

namespace {

// Widest source line shown: wider ones show a stretch around the caret.
constexpr std::size_t SOURCE_WIDTH = 120;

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

    // None when no severity has a colour, as in the plain palette: known
    // when compiled where the palette is (see append_text_form_in), as the
    // severity is not.
    std::string_view level(severity s) const
    {
        if (levels[0].empty() && levels[1].empty() && levels[2].empty())
            return {};
        return levels[static_cast<std::size_t>(s)];
    }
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

// `count` copies of `c`, sixteen at a time: up to RUN_SLACK bytes after
// them are written too, in room that what follows overwrites. Most runs,
// the spaces before a caret, are ten to thirty bytes: one or two steps.
constexpr std::size_t RUN_SLACK = 15;
char* put_run(char* at, std::size_t count, char c)
{
    const std::uint64_t eight = 0x0101010101010101u * static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < count; i += 16) {
        std::memcpy(at + i, &eight, 8);
        std::memcpy(at + i + 8, &eight, 8);
    }
    return at + count;
}

// The caret under a column and `tildes` under the rest of the range, as
// compilers underline it (^~~~), in the caret's colour, and the line end:
// at most CARET_ROOM bytes and the tildes. Always inlined, so that a
// palette known where it is called (see append_text_form_in) is known here.
[[gnu::always_inline]] inline char* put_caret(char* at, const palette& colours, std::size_t tildes)
{
    at = put_short(at, colours.caret);
    *at++ = '^';
    at = put_run(at, tildes, '~');
    at = put_short(at, colours.reset);
    *at++ = '\n';
    return at;
}
constexpr std::size_t CARET_ROOM = COLOURED.caret.size() + COLOURED.reset.size() + 2 + RUN_SLACK;

// Where each line of a text starts, found once for all its diagnostics.
std::vector<std::size_t> line_starts(std::string_view bytes)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
        starts.push_back(at + 1);
    return starts;
}

// Line `line` (from 1) without its line end. Always inlined: the text
// form asks it for each diagnostic.
[[gnu::always_inline]] inline std::string_view source_line(std::string_view bytes, const std::vector<std::size_t>& starts, std::int32_t line)
{
    auto index = static_cast<std::size_t>(line - 1);
    if (line < 1 || index >= starts.size())
        return {};
    std::size_t start = starts[index];
    std::size_t end = index + 1 < starts.size() ? starts[index + 1] - 1 : bytes.size();
    if (end > start && bytes[end - 1] == '\r' && end < bytes.size())
        --end; // the CR of a CR LF end
    return {bytes.data() + start, end - start}; // within `bytes`, as `starts` holds only its lines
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

// A line as it shows: its characters made visible, and for each where it
// starts in the line, in what is shown, and in columns, with one entry
// more for the line's end. Made once for all the diagnostics on a line,
// which come together, and kept for the next line's buffers: a long line
// quoted under hundreds of diagnostics is made visible once for each line.
struct visible_line {
    struct character {
        std::size_t byte;
        std::size_t text;
        std::size_t width;
    };
    std::string_view source; // the line it shows
    bool made = false;
    std::vector<char> shown;
    std::vector<character> chars;
    std::size_t count = 0; // of chars, the line's end included

    const character& end() const { return chars[count - 1]; }
};

void make_visible(visible_line& visible, std::string_view line)
{
    if (visible.made && visible.source.data() == line.data() && visible.source.size() == line.size())
        return;
    visible.source = line;
    visible.made = true;
    visible.shown.resize(std::max(visible.shown.size(), line.size() * MOST_VISIBLE_BYTES));
    visible.chars.resize(std::max(visible.chars.size(), line.size() + 1));
    char* const start = visible.shown.data();
    char* at = start;
    std::size_t width = 0;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        visible.chars[count++] = {pos, static_cast<std::size_t>(at - start), width};
        visible_char c;
        at = put_visible_char(at, line, pos, c);
        pos += c.size;
        width += c.width;
    }
    visible.chars[count++] = {line.size(), static_cast<std::size_t>(at - start), width};
    visible.count = count;
}

// The columns before the first character that starts at `byte` or after
// it; past the line's end, a column a byte.
std::size_t width_before(const visible_line& visible, std::size_t byte)
{
    const auto* first = visible.chars.data();
    const auto* last = first + visible.count;
    const auto* found = std::partition_point(first, last, [byte](const auto& c) { return c.byte < byte; });
    return found != last ? found->width : visible.end().width + (byte - visible.source.size());
}

// The line as shown and a caret under `d`'s range, for a line that is not
// shown_as_it_is: its characters made visible, and when it is too wide, a
// stretch around the caret with "..." where it was cut.
void append_visible_source(std::string& out, visible_line& visible, std::string_view line, const diagnostic& d,
                           const palette& colours)
{
    make_visible(visible, line);
    auto byte = static_cast<std::size_t>(d.column - 1);
    std::size_t end_byte = byte + tildes_under(d, line.size()) + 1;
    const std::size_t width = visible.end().width;
    std::size_t caret = width_before(visible, byte);
    std::size_t caret_end = std::min(width_before(visible, end_byte), width);
    const auto* chars = visible.chars.data();
    std::size_t from = 0;
    std::size_t to = visible.count - 1;
    if (width > SOURCE_WIDTH) {
        std::size_t room = SOURCE_WIDTH - 2 * ELLIPSIS.size();
        std::size_t first = std::min(caret > room / 2 ? caret - room / 2 : 0, width - room);
        const auto* last = chars + visible.count;
        from = static_cast<std::size_t>(
            std::partition_point(chars, last, [first](const auto& c) { return c.width < first; }) - chars);
        std::size_t start_width = chars[from].width;
        to = static_cast<std::size_t>(std::partition_point(chars + from + 1, last, [&](const auto& c) {
                                          return c.width - start_width <= room;
                                      }) - chars) - 1;
    }
    std::size_t indent = 0;
    if (from > 0) {
        out += ELLIPSIS;
        indent = ELLIPSIS.size();
    }
    out.append(visible.shown.data() + chars[from].text, chars[to].text - chars[from].text);
    if (to + 1 < visible.count)
        out += ELLIPSIS;
    out += '\n';
    std::size_t shown_caret = std::min(caret, chars[to].width);
    std::size_t shown_end = std::min(caret_end, chars[to].width);
    std::size_t tildes = shown_end > shown_caret + 1 ? shown_end - shown_caret - 1 : 0;
    out.append(indent + shown_caret - chars[from].width, ' ');
    output_room caret_room{.out = out, .stretch = 0};
    caret_room.ensure(CARET_ROOM + tildes);
    caret_room.at = put_caret(caret_room.at, colours, tildes);
    caret_room.close();
}

constexpr std::string_view HELP_WORDS = " with the fix, the line reads: ";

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

// `line` as the fixes of `d` make it (see fixes_on_line), written at `at`.
template <class Put> void put_fixed(std::string_view line, const diagnostic& d, Put put_piece)
{
    std::size_t done = 0;
    for (const text_fix& fix : d.fixes) {
        auto from = static_cast<std::size_t>(fix.column - 1);
        put_piece(line.substr(done, from - done));
        put_piece(fix.replacement);
        done = static_cast<std::size_t>(fix.end_column - 1);
    }
    put_piece(line.substr(done));
}

// The bytes of the fixed line when it shows as it is within SOURCE_WIDTH,
// as nearly every one does: `line` shows so, and so do the replacements.
// 0 when it does not.
std::size_t plain_fixed_size(std::string_view line, const diagnostic& d)
{
    std::size_t size = line.size();
    for (const text_fix& fix : d.fixes) {
        if (!shows_as_it_is(fix.replacement))
            return 0;
        size += fix.replacement.size() - static_cast<std::size_t>(fix.end_column - fix.column);
    }
    return size <= SOURCE_WIDTH ? size : 0;
}

// "help: LINE", the line as `d`'s fixes make it, made visible, for a line
// that does not show as it is; see append_text_form for the others.
void append_fixed_line(std::string& out, std::string_view line, const diagnostic& d, const palette& colours)
{
    std::string fixed;
    put_fixed(line, d, [&](std::string_view piece) { fixed.append(piece); });
    out += colours.help;
    out += "help:";
    out += colours.reset;
    out += HELP_WORDS;
    append_visible(out, fixed, SOURCE_WIDTH);
    out += '\n';
}

// The text form in the palette `colours`, a template argument: the plain
// form, nearly always the one written, then has no escape sequences to
// copy at all, where a palette chosen at run time would have a dozen
// empty ones looked at for each diagnostic.
template <const palette& colours>
void append_text_form_in(std::string& out, std::string_view file, std::string_view bytes,
                         std::span<const diagnostic> found, bool quiet, visible_line& visible)
{
    // ":LINE:COLUMN: " and "SEVERITY: ", " [" and "]\n" at their widest.
    constexpr std::size_t HEADER_PUNCTUATION = 2 * 12 + 2 + 9 + 2 + 2;
    const std::size_t painted = header_colour_bytes(colours);
    const std::size_t help_room = colours.help.size() + 5 + colours.reset.size() + HELP_WORDS.size() + 1;
    std::vector<std::size_t> starts;
    // Room for a typical report, so that it is seldom copied as it grows:
    // each diagnostic names the file, and a message takes some hundred
    // bytes, its source and caret lines as many again.
    out.reserve(out.size() + found.size() * (file.size() + (quiet ? 160 : 320)));
    output_room put_room{out};
    for (const diagnostic& d : found) {
        std::string_view line;
        bool source = !quiet && !about_whole_text(d);
        if (source) {
            if (starts.empty())
                starts = line_starts(bytes);
            line = source_line(bytes, starts, d.line);
        }
        // The line and its caret line, each at most as long as the line,
        // and the line as its fixes make it, when all of it shows plain.
        bool plain_source = source && shown_as_it_is(line, d.column);
        bool fixes_shown = source && !d.fixes.empty() && fixes_on_line(line, d);
        std::size_t plain_fixed = fixes_shown && plain_source ? plain_fixed_size(line, d) : 0;
        put_room.ensure(file.size() + HEADER_PUNCTUATION + d.message.size() + d.code.size() + painted +
                        (plain_source ? 2 * line.size() + 1 + RUN_SLACK + CARET_ROOM : 0) +
                        (plain_fixed > 0 ? help_room + plain_fixed : 0));
        char* at = put_room.at;
        at = put_short(at, colours.location);
        at = put_short(at, file);
        *at++ = ':';
        at = put_number(at, d.line);
        *at++ = ':';
        at = put_number(at, d.column);
        *at++ = ':';
        at = put_short(at, colours.reset);
        *at++ = ' ';
        at = put_short(at, colours.level(d.level));
        at = put_short(at, severity_name(d.level));
        *at++ = ':';
        at = put_short(at, colours.reset);
        *at++ = ' ';
        at = put_short(at, d.message);
        *at++ = ' ';
        *at++ = '[';
        at = put_short(at, colours.level(d.level));
        at = put_short(at, d.code);
        at = put_short(at, colours.reset);
        *at++ = ']';
        *at++ = '\n';
        if (plain_source) {
            at = put_short(at, line);
            *at++ = '\n';
            at = put_run(at, static_cast<std::size_t>(d.column - 1), ' ');
            at = put_caret(at, colours, tildes_under(d, line.size()));
        }
        if (plain_fixed > 0) {
            at = put_short(at, colours.help);
            at = put_short(at, "help:");
            at = put_short(at, colours.reset);
            at = put_short(at, HELP_WORDS);
            put_fixed(line, d, [&](std::string_view piece) { at = put_short(at, piece); });
            *at++ = '\n';
        }
        put_room.at = at;
        if (source && !plain_source) {
            put_room.close();
            append_visible_source(out, visible, line, d, colours);
        }
        if (fixes_shown && plain_fixed == 0) {
            put_room.close();
            append_fixed_line(out, line, d, colours);
        }
    }
    put_room.close();
}

} // namespace

void append_text_form(std::string& out, std::string_view file, std::string_view bytes,
                      std::span<const diagnostic> found, const text_options& options)
{
    // Here rather than in the loop's own function, where it cost every
    // diagnostic a few instructions though nearly no line needs it.
    visible_line visible;
    if (options.colour)
        append_text_form_in<COLOURED>(out, file, bytes, found, options.quiet, visible);
    else
        append_text_form_in<PLAIN>(out, file, bytes, found, options.quiet, visible);
}

void append_json_form(std::string& out, std::string_view file, std::span<const diagnostic> found)
{
    // Room for all of it, so that the report is never copied as it grows:
    // the members' names and numbers take some 250 bytes, the file name
    // and the texts as long again as they are, unless escaped.
    std::size_t bytes = 0;
    for (const diagnostic& d : found) {
        bytes += 320 + file.size() + d.message.size() + d.stored.size();
        for (const text_fix& fix : d.fixes)
            bytes += 80 + fix.replacement.size();
    }
    out.reserve(out.size() + bytes);
    std::string start = "{\"file\":";
    append_json_string(start, file);
    start += ',';
    output_room room{out};
    for (std::size_t i = 0; i < found.size(); ++i) {
        room.put(start);
        put_json_members(room, found[i]);
        put_json_related(room, found, i);
        room.put("}\n");
    }
    room.close();
}
