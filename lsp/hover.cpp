// Hover: a key's facts, and the page of a diagnostic's code.
#include <algorithm>

#include "code_pages.h"
#include "document_requests.h"
#include "key_facts.h"
#include "key_lookup.h"

namespace {

// Only space and tab end a key; any other byte, such as a CR, counts as part of it.
bool blank(char c) { return c == ' ' || c == '\t'; }

// A code's page in Markdown, in the order rigcheck --explain gives it.
std::string page_markdown(std::string_view code)
{
    // An unknown code has no page, so it adds an empty part to the hover rather than failing it.
    const check_code* found = find_check_code(code);
    if (found == nullptr)
        return "";
    const code_page& page = page_of(*found);
    std::string text = "**" + std::string(code) + "** (" + std::string(found->levels) + "): " + std::string(page.finds) +
                       "\n\n" + std::string(page.matters) + "\n\n";
    // page.sketch picks the heading over the wrong example; the right example always follows it.
    text += page.sketch ? "For example, wrong:\n```\n" : "Wrong:\n```\n";
    text += std::string(page.wrong) + "\n```\nRight:\n```\n" + std::string(page.right) + "\n```\n\n";
    return text + silencing_text(*found, page);
}

} // namespace

json hover(const open_document& document, lsp_position at)
{
    position_map map(document.text);
    std::size_t cursor = map.offset_at(at);
    lsp_position place = map.position_at(cursor); // inside the text
    std::string_view line = map.line_text(cursor);
    std::size_t line_start = static_cast<std::size_t>(line.data() - document.text.data());
    // The definition stops at the first ';'. With none, npos makes substr keep the whole line.
    std::string_view definition = line.substr(0, line.find(';'));
    // On a line of only blanks, find_first_not_of gives npos and min caps it at the definition's
    // size, so the key is empty and find_key_index is given "".
    std::size_t key_start = std::min(definition.size(), definition.find_first_not_of(" \t"));
    std::size_t key_end = key_start;
    while (key_end < definition.size() && !blank(definition[key_end]))
        ++key_end;
    std::vector<std::string> parts;
    json range;
    int key = find_key_index(definition.substr(key_start, key_end - key_start));
    // The key's facts show from the key's first byte through the last byte before any ';', so
    // hovering over the value shows them too. The range still marks only the key.
    if (key >= 0 && cursor >= line_start + key_start && cursor <= line_start + definition.size()) {
        parts.push_back(key_summary(key) + "\n\n" + stored_value(document.text, key));
        range = range_json({map.position_at(line_start + key_start), map.position_at(line_start + key_end)});
    }
    // The page of each code whose diagnostic holds the position, once.
    std::vector<std::string_view> codes;
    // document.found and document.ranges are read by the same index, one range per diagnostic.
    for (std::size_t i = 0; i < document.found.size(); ++i) {
        const lsp_range& r = document.ranges[i];
        std::string_view code = document.found[i].code;
        // Related entries are skipped. A range holds the position at both of its ends. A code
        // already listed adds no second page.
        if (document.found[i].related || !(r.start <= place && place <= r.end) ||
            std::find(codes.begin(), codes.end(), code) != codes.end())
            continue;
        codes.push_back(code);
        parts.push_back(page_markdown(code));
        // A range found for the key comes first; otherwise the first matching diagnostic's range
        // is used.
        if (range.is_null())
            range = range_json(r);
    }
    // With neither a key nor a diagnostic at the position, the reply is null.
    if (parts.empty())
        return nullptr;
    std::string text;
    // Parts are joined with a Markdown rule between them, none before the first.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "\n\n---\n\n") + part;
    return {{"contents", markdown(std::move(text))}, {"range", std::move(range)}};
}
