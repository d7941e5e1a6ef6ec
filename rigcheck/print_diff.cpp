// Unified diffs of a text and its fixed form (see print_diff.h).
#include "print_diff.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t CONTEXT = 3;

// The lines of a text, each with its LF where it has one.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Lines [old_from, old_to) of the old text that became [new_from, new_to)
// of the new one.
struct change {
    std::size_t old_from, old_to, new_from, new_to;
};

// The changes between two texts. A fix edits inside one line, so where the
// line counts agree each line pairs with the one at its place, and every
// run of differing lines is a change. Otherwise what lies between the
// common beginning and the common end is one change: always right, if not
// the smallest diff.
std::vector<change> changes_between(const std::vector<std::string_view>& old_lines,
                                    const std::vector<std::string_view>& new_lines)
{
    std::vector<change> found;
    if (old_lines.size() == new_lines.size()) {
        for (std::size_t i = 0; i < old_lines.size(); ++i) {
            if (old_lines[i] == new_lines[i])
                continue;
            if (!found.empty() && found.back().old_to == i)
                found.back().old_to = found.back().new_to = i + 1;
            else
                found.push_back({i, i + 1, i, i + 1});
        }
        return found;
    }
    std::size_t head = 0;
    while (head < old_lines.size() && head < new_lines.size() && old_lines[head] == new_lines[head])
        ++head;
    std::size_t tail = 0;
    while (tail < old_lines.size() - head && tail < new_lines.size() - head &&
           old_lines[old_lines.size() - 1 - tail] == new_lines[new_lines.size() - 1 - tail])
        ++tail;
    found.push_back({head, old_lines.size() - tail, head, new_lines.size() - tail});
    return found;
}

struct palette {
    const char* header;
    const char* hunk;
    const char* removed;
    const char* added;
    const char* reset;
};
constexpr palette PLAIN{"", "", "", "", ""};
constexpr palette COLOURED{"\x1b[1m", "\x1b[36m", "\x1b[31m", "\x1b[32m", "\x1b[0m"};

void append_line(std::string& out, char mark, std::string_view line, const char* colour, const palette& colours)
{
    out += colour;
    out += mark;
    if (line.ends_with('\n')) {
        out.append(line.substr(0, line.size() - 1));
        out += colours.reset;
        out += '\n';
    } else {
        out.append(line);
        out += colours.reset;
        out += "\n\\ No newline at end of file\n";
    }
}

// "-12,7" as a hunk header gives a range: the count left out where it is
// one, and an empty range named by the line before it.
void append_range(std::string& out, char sign, std::size_t from, std::size_t count)
{
    out += sign;
    out += std::to_string(count == 0 ? from : from + 1);
    if (count != 1)
        out += ',' + std::to_string(count);
}

} // namespace

void append_unified_diff(std::string& out, std::string_view file, std::string_view before, std::string_view after,
                         bool colour)
{
    if (before == after)
        return;
    const palette& colours = colour ? COLOURED : PLAIN;
    const auto old_lines = lines_of(before);
    const auto new_lines = lines_of(after);
    const auto changes = changes_between(old_lines, new_lines);
    out += colours.header;
    out += "--- ";
    out.append(file);
    out += colours.reset;
    out += '\n';
    out += colours.header;
    out += "+++ ";
    out.append(file);
    out += colours.reset;
    out += '\n';
    // Changes whose contexts touch or overlap share one hunk.
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t last = first;
        while (last + 1 < changes.size() && changes[last + 1].old_from - changes[last].old_to <= 2 * CONTEXT)
            ++last;
        const std::size_t lead = std::min(CONTEXT, changes[first].old_from);
        const std::size_t old_from = changes[first].old_from - lead;
        const std::size_t new_from = changes[first].new_from - lead;
        const std::size_t trail = std::min(CONTEXT, old_lines.size() - changes[last].old_to);
        const std::size_t old_to = changes[last].old_to + trail;
        const std::size_t new_to = changes[last].new_to + trail;
        out += colours.hunk;
        out += "@@ ";
        append_range(out, '-', old_from, old_to - old_from);
        out += ' ';
        append_range(out, '+', new_from, new_to - new_from);
        out += " @@";
        out += colours.reset;
        out += '\n';
        std::size_t at = old_from; // in the old text; the new one keeps pace between changes
        for (std::size_t c = first; c <= last; ++c) {
            for (; at < changes[c].old_from; ++at)
                append_line(out, ' ', old_lines[at], "", colours);
            for (std::size_t i = changes[c].old_from; i < changes[c].old_to; ++i)
                append_line(out, '-', old_lines[i], colours.removed, colours);
            for (std::size_t i = changes[c].new_from; i < changes[c].new_to; ++i)
                append_line(out, '+', new_lines[i], colours.added, colours);
            at = changes[c].old_to;
        }
        for (; at < old_to; ++at)
            append_line(out, ' ', old_lines[at], "", colours);
        first = last + 1;
    }
}
