// Code actions: the checker's fixes as quick fixes, and the comments that
// silence a warning or note where a modder means what was written.
#include <algorithm>

#include "document_requests.h"
#include "key_facts.h"
#include "line_store.h"
#include "published_diagnostics.h"

namespace {

constexpr std::string_view MARK = "rigcheck:";
constexpr std::string_view IGNORE = "ignore";

// The longest line rigsmith reads whole: a comment that makes a line longer
// would split it, and the piece after the split would be read as a line.
constexpr std::size_t LONGEST_LINE = LINE_LEN - 2;

bool blank(char c) { return c == ' ' || c == '\t'; }

bool code_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Codes whose problems no comment reaches: rigcheck does not read the
// comments of such a text (UTF-16, lone CRs), or the code is about the
// comments themselves.
bool comments_reach(std::string_view code)
{
    return code != "encoding" && code != "line-ends" && code != "unused-ignore";
}

json text_edit(position_map& map, std::size_t from, std::size_t to, std::string text)
{
    lsp_position start = map.position_at(from);
    return {{"range", range_json({start, map.position_at(to, rounding::up)})}, {"newText", std::move(text)}};
}

json action(std::string title, const std::string& uri, json edits, json diagnostic, bool preferred)
{
    return {{"title", std::move(title)},
            {"kind", "quickfix"},
            {"diagnostics", json::array({std::move(diagnostic)})},
            {"isPreferred", preferred},
            {"edit", {{"changes", {{uri, std::move(edits)}}}}}};
}

// What a fix of one edit does, in words: "Replace 'redlin' with 'redline'".
std::string fix_title(std::string_view before, std::string_view after)
{
    if (after.empty())
        return "Remove " + code_span(before, 30);
    if (before.empty())
        return "Insert " + code_span(after, 30);
    return "Replace " + code_span(before, 30) + " with " + code_span(after, 30);
}

json fix_action(const open_document& document, std::size_t i, const std::string& uri, position_map& map)
{
    const diagnostic& d = document.found[i];
    json edits = json::array();
    std::string title;
    for (const text_fix& fix : d.fixes) {
        std::size_t from = map.checker_offset(fix.line, fix.column);
        std::size_t to = std::max(from, map.checker_offset(fix.line, fix.end_column));
        title = fix_title(std::string_view(document.text).substr(from, to - from), fix.replacement);
        edits.push_back(text_edit(map, from, to, std::string(fix.replacement)));
    }
    if (d.fixes.size() > 1)
        title = "Apply rigcheck's fix";
    // The checker gives a fix only where the text meant is certain: the one
    // to take.
    return action(std::move(title), uri, std::move(edits), diagnostic_json(document, i, uri), true);
}

// Where a comment naming `code` goes on `line` (a line's text, its end
// left out) and what is written there: after the codes of an ignore
// comment it already has, or as a new comment at its end. False where
// the line holds another kind of rigcheck comment that the new one would
// stand behind unread.
bool ignore_insertion(std::string_view line, std::string_view code, std::size_t& at, std::string& text)
{
    for (std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos;
         semicolon = line.find(';', semicolon + 1)) {
        std::size_t p = semicolon + 1;
        while (p < line.size() && blank(line[p]))
            ++p;
        if (line.substr(p, MARK.size()) != MARK)
            continue;
        p += MARK.size();
        while (p < line.size() && blank(line[p]))
            ++p;
        std::size_t keyword = p;
        while (p < line.size() && code_char(line[p]))
            ++p;
        std::string_view word = line.substr(keyword, p - keyword);
        if (word == "ignore-file")
            return false;
        if (word != IGNORE)
            continue; // some other remark, which the reader passes over
        // Codes joined by commas, as the comments are read.
        at = p;
        text.assign(" ").append(code);
        for (;;) {
            while (p < line.size() && blank(line[p]))
                ++p;
            std::size_t name = p;
            while (p < line.size() && code_char(line[p]))
                ++p;
            if (p == name)
                break;
            at = p;
            text.assign(", ").append(code);
            while (p < line.size() && blank(line[p]))
                ++p;
            if (p == line.size() || line[p] != ',')
                break;
            ++p;
        }
        return true;
    }
    at = line.size();
    text = line.empty() || blank(line.back()) ? "; rigcheck: ignore " : " ; rigcheck: ignore ";
    text += code;
    return true;
}

// The action that silences found[i] on its line; null where no comment can.
json line_ignore_action(const open_document& document, std::size_t i, const std::string& uri, position_map& map)
{
    const diagnostic& d = document.found[i];
    std::string_view text = document.text;
    std::size_t start = map.checker_offset(d.line, 1);
    std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start && text[end - 1] == '\r')
        --end;
    std::size_t at = 0;
    std::string insert;
    if (!ignore_insertion(text.substr(start, end - start), d.code, at, insert) ||
        end - start + insert.size() > LONGEST_LINE)
        return nullptr;
    json edits = json::array({text_edit(map, start + at, start + at, insert)});
    return action("Ignore " + std::string(d.code) + " on this line", uri, std::move(edits),
                  diagnostic_json(document, i, uri), false);
}

// The action that silences found[i], a problem of the whole text, in the
// file: an ignore-file comment on a line of its own at the top, before any
// definition, where it must stand.
json file_ignore_action(const open_document& document, std::size_t i, const std::string& uri, position_map& map)
{
    std::string_view text = document.text;
    std::size_t first_end = text.find('\n');
    bool crlf = first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r';
    std::string comment = "; rigcheck: ignore-file " + std::string(document.found[i].code) + (crlf ? "\r\n" : "\n");
    json edits = json::array({text_edit(map, 0, 0, std::move(comment))});
    return action("Ignore " + std::string(document.found[i].code) + " in this file", uri, std::move(edits),
                  diagnostic_json(document, i, uri), false);
}

} // namespace

json code_actions(const open_document& document, const std::string& uri, const lsp_range& range,
                  const json& context)
{
    // The client names the diagnostics it asks about (those on the
    // cursor's line, for some), as well as giving a range.
    std::vector<std::pair<lsp_range, std::string_view>> named;
    if (const json* listed = member(context, {"diagnostics"}); listed != nullptr && listed->is_array())
        for (const json& d : *listed)
            if (const json* code = member(d, {"code"}); code != nullptr && code->is_string() && member(d, {"range"}))
                named.emplace_back(range_from(d["range"]), code->get_ref<const std::string&>());
    auto asked = [&](const lsp_range& at, std::string_view code) {
        if (at.start <= range.end && range.start <= at.end)
            return true;
        return std::any_of(named.begin(), named.end(),
                           [&](const auto& n) { return n.first == at && n.second == code; });
    };
    json actions = json::array();
    position_map map(document.text);
    for (std::size_t i = 0; i < document.found.size(); ++i) {
        const diagnostic& d = document.found[i];
        if (d.related || !asked(document.ranges[i], d.code))
            continue;
        if (!d.fixes.empty())
            actions.push_back(fix_action(document, i, uri, map));
        // Errors say that rigsmith fails: no comment changes that.
        if (d.level == severity::error || !comments_reach(d.code))
            continue;
        json silence = about_whole_text(d) ? file_ignore_action(document, i, uri, map)
                                           : line_ignore_action(document, i, uri, map);
        if (!silence.is_null())
            actions.push_back(std::move(silence));
    }
    return actions;
}
