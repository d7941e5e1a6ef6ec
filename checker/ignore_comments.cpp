// Comments that silence codes (see ignore_comments.h).
#include "ignore_comments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view MARK = "rigcheck:";
constexpr std::string_view IGNORE = "ignore";
constexpr std::string_view IGNORE_FILE = "ignore-file";
constexpr int NO_CODE = -1;

// One code named in a comment.
struct ignore_entry {
    text_position at;      // where the name stands (or the keyword, for a comment that names none)
    std::size_t length;    // of the name, or of the keyword
    std::string_view name; // as written; empty when the comment names no code
    int code;              // index in CHECK_CODES, NO_CODE when no code has that name
    bool whole_file;       // from an ignore-file comment
    bool own_line;         // the comment stands on a line of its own
    bool used = false;     // it silenced something
    bool error_met = false; // an error of its code stood where it points
};

bool blank(char c) { return c == ' ' || c == '\t'; }

bool code_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

int code_number(std::string_view name)
{
    const check_code* found = find_check_code(name);
    return found == nullptr ? NO_CODE : static_cast<int>(found - CHECK_CODES.data());
}

// Where the next "rigcheck:" of `text` from `from` on starts; npos when
// none does. Found by its colon, which a definition text nearly never
// holds, where a search for its first letter would stop at every r.
std::size_t find_mark(std::string_view text, std::size_t from)
{
    constexpr std::size_t BEFORE_COLON = MARK.size() - 1;
    for (std::size_t colon = text.find(':', from + BEFORE_COLON); colon != std::string_view::npos;
         colon = text.find(':', colon + 1))
        if (text.substr(colon - BEFORE_COLON, MARK.size()) == MARK)
            return colon - BEFORE_COLON;
    return std::string_view::npos;
}

// The comments of `text`, which ends before any 0x1A (rigsmith reads no
// further), each code they name an entry, in file order.
std::vector<ignore_entry> read_ignore_comments(std::string_view text)
{
    std::vector<ignore_entry> entries;
    std::int32_t line = 1;
    std::size_t line_start = 0; // of the line `line`
    for (std::size_t hit = find_mark(text, 0); hit != std::string_view::npos; hit = find_mark(text, hit + 1)) {
        // The LFs before the mark, each found by a search: lines of two
        // hundred bytes were counted a byte at a time.
        for (std::size_t lf = text.find('\n', line_start); lf < hit; lf = text.find('\n', lf + 1)) {
            ++line;
            line_start = lf + 1;
        }
        // "; rigcheck:" exactly, blanks allowed after the semicolon.
        std::size_t semicolon = hit;
        while (semicolon > line_start && blank(text[semicolon - 1]))
            --semicolon;
        if (semicolon == line_start || text[--semicolon] != ';')
            continue;
        std::size_t line_end = std::min(text.find('\n', hit), text.size());
        std::size_t first_semicolon = text.find(';', line_start);
        bool own_line = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(line_start),
                                    text.begin() + static_cast<std::ptrdiff_t>(first_semicolon), blank);
        std::size_t at = hit + MARK.size();
        auto skip_blanks = [&] {
            while (at < line_end && blank(text[at]))
                ++at;
        };
        auto word = [&] {
            std::size_t start = at;
            while (at < line_end && code_char(text[at]))
                ++at;
            return text.substr(start, at - start);
        };
        skip_blanks();
        std::size_t keyword_at = at;
        std::string_view keyword = word();
        if (keyword != IGNORE && keyword != IGNORE_FILE)
            continue; // some other remark about rigcheck
        bool whole_file = keyword == IGNORE_FILE;
        auto position = [&](std::size_t offset) {
            return text_position{line, static_cast<std::int32_t>(offset - line_start + 1)};
        };
        // Codes joined by commas; the first word not after a comma starts
        // free text ("ignore implausible: a kart").
        std::size_t named = entries.size();
        for (;;) {
            skip_blanks();
            std::size_t name_at = at;
            std::string_view name = word();
            if (name.empty())
                break;
            entries.push_back({position(name_at), name.size(), name, code_number(name), whole_file, own_line});
            skip_blanks();
            if (at == line_end || text[at] != ',')
                break;
            ++at;
        }
        if (entries.size() == named)
            entries.push_back({position(keyword_at), keyword.size(), {}, NO_CODE, whole_file, own_line});
        hit = line_end;
        if (hit == text.size())
            break;
    }
    return entries;
}

// The unused-ignore note of `entry`, which says why it silenced nothing.
void report_unused(check_report& report, const ignore_entry& entry)
{
    std::string_view keyword = entry.whole_file ? IGNORE_FILE : IGNORE;
    message_text message;
    if (entry.name.empty())
        message << "'; rigcheck: " << keyword << "' names no code: write the codes after it, as in '; rigcheck: "
                << keyword << " trailing-text'";
    else if (entry.code == NO_CODE)
        message << quote(entry.name) << " is no code, so this comment silences nothing (rigcheck --help lists the codes)";
    else if (entry.error_met || CHECK_CODES[static_cast<std::size_t>(entry.code)].levels == "error")
        message << quote(entry.name) << " is an error here, and an error cannot be silenced: rigsmith fails on the "
                << "text all the same";
    else if (entry.whole_file && !entry.own_line)
        message << "'ignore-file' silences a code in the whole file only on a line of its own: move it there, or "
                << "write 'ignore' to silence this line";
    else if (entry.own_line && !entry.whole_file)
        message << "an 'ignore' on a line of its own silences nothing: put it at the end of the line concerned, or "
                << "write 'ignore-file' for the whole file";
    else
        message << "nothing " << (entry.whole_file ? "in the file" : "on this line") << " gets " << quote(entry.name)
                << ": remove it from the comment";
    report.add(text_range(entry.at, entry.length), severity::note, code_id::unused_ignore, std::move(message).text());
}

// The entries that act: a line's `ignore` comments at the end of lines, by
// line, and the first ignore-file on a line of its own for each code.
struct ignore_index {
    std::vector<ignore_entry>& entries;
    std::vector<std::size_t> by_line; // entries of line comments, in file order
    std::array<std::size_t, CHECK_CODE_COUNT> whole_file;

    explicit ignore_index(std::vector<ignore_entry>& all) : entries(all)
    {
        whole_file.fill(SIZE_MAX);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ignore_entry& entry = entries[i];
            if (entry.code == NO_CODE || entry.whole_file != entry.own_line)
                continue; // named no code, or stands where it cannot act
            if (!entry.whole_file)
                by_line.push_back(i);
            else if (whole_file[static_cast<std::size_t>(entry.code)] == SIZE_MAX)
                whole_file[static_cast<std::size_t>(entry.code)] = i;
        }
    }

    // The entry that silences `code` at line `line` (0: the text as a
    // whole, which only ignore-file reaches); null when none does.
    ignore_entry* find(int code, std::int32_t line)
    {
        auto first = std::lower_bound(by_line.begin(), by_line.end(), line,
                                      [&](std::size_t i, std::int32_t l) { return entries[i].at.line < l; });
        for (auto i = first; i != by_line.end() && entries[*i].at.line == line; ++i)
            if (entries[*i].code == code)
                return &entries[*i];
        std::size_t file = whole_file[static_cast<std::size_t>(code)];
        return file == SIZE_MAX ? nullptr : &entries[file];
    }
};

} // namespace

void apply_ignore_comments(check_report& report, std::string_view bytes)
{
    std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    if (find_mark(text, 0) == std::string_view::npos)
        return; // nearly every text
    std::vector<ignore_entry> entries = read_ignore_comments(text);
    if (entries.empty())
        return;
    ignore_index index(entries);
    report.drop_if([&](const diagnostic& d) {
        ignore_entry* entry = index.find(code_number(d.code), about_whole_text(d) ? 0 : d.line);
        if (entry == nullptr)
            return false;
        if (d.level == severity::error) {
            entry->error_met = true;
            return false;
        }
        entry->used = true;
        return true;
    });
    constexpr int UNUSED = static_cast<int>(code_id::unused_ignore);
    for (const ignore_entry& entry : entries) {
        // A code this run does not report at all (silenced by an option, or
        // unset-key without all notes) cannot be judged unused.
        bool reported = entry.code == NO_CODE || report.wants(static_cast<code_id>(entry.code), severity::note);
        if (entry.used || !reported || entry.code == UNUSED)
            continue;
        if (ignore_entry* silencer = index.find(UNUSED, entry.at.line)) {
            silencer->used = true;
            continue;
        }
        report_unused(report, entry);
    }
}
