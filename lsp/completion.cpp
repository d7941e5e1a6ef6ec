// Completion: key names at the start of a line, a tire size after ftire
// and rtire.
#include "car_layout.h"
#include "check_report.h"
#include "document_requests.h"
#include "key_facts.h"
#include "key_lookup.h"

namespace {

// The protocol's kinds of completion item, and of inserted text.
constexpr int PROPERTY_ITEM = 10;
constexpr int VALUE_ITEM = 12;
// Values of insertTextFormat: 1 inserts newText as it stands; 2 reads ${n:default} in it as fields
// to fill in.
constexpr int PLAIN_TEXT = 1;
constexpr int SNIPPET = 2;

bool blank(char c) { return c == ' ' || c == '\t'; }

// One item per key, in CAR_KEYS order, each replacing the same `word` range, so picking one swaps
// the whole first word, not only what precedes the cursor.
json key_items(const lsp_range& word)
{
    json items = json::array();
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        std::string name(CAR_KEYS[key].name);
        items.push_back({{"label", name},
                         {"kind", PROPERTY_ITEM},
                         {"detail", std::string(CAR_KEYS[key].unit) + ": " + std::string(CAR_KEYS[key].meaning)},
                         {"documentation", markdown(key_summary(static_cast<int>(key)))},
                         {"textEdit", {{"range", range_json(word)}, {"newText", name}}}});
    }
    return items;
}

json tire_items(const lsp_range& value, bool snippets)
{
    // The size the messages give as an example, each number a field to
    // fill in.
    const std::string example(EXAMPLE_TIRE_SIZE);
    json item = {{"label", example},
                 {"kind", VALUE_ITEM},
                 {"detail", "tire size W/A RR: width in mm, aspect ratio, rim in inches"},
                 {"filterText", example}};
    // The three numbers become tab stops, each with its default already typed in.
    if (snippets) {
        item["insertTextFormat"] = SNIPPET;
        item["textEdit"] = {{"range", range_json(value)}, {"newText", "${1:225}/${2:50} R${3:16}"}};
    } else {
        item["insertTextFormat"] = PLAIN_TEXT;
        item["textEdit"] = {{"range", range_json(value)}, {"newText", example}};
    }
    return json::array({std::move(item)});
}

} // namespace

json completion(const open_document& document, lsp_position at, bool snippets)
{
    position_map map(document.text);
    std::size_t cursor = map.offset_at(at);
    std::string_view line = map.line_text(cursor);
    // line_text gives a view into document.text, so the difference of pointers is the line's
    // offset.
    std::size_t line_start = static_cast<std::size_t>(line.data() - document.text.data());
    std::string_view before = line.substr(0, cursor - line_start);
    json none = {{"isIncomplete", false}, {"items", json::array()}};
    if (before.find(';') != std::string_view::npos)
        return none; // in a comment
    // An all-blank prefix gives npos, clamped to the prefix's end. For "  mass 15" the key runs
    // from 2 to 6.
    std::size_t key_start = std::min(before.size(), before.find_first_not_of(" \t"));
    std::size_t key_end = key_start;
    while (key_end < before.size() && !blank(before[key_end]))
        ++key_end;
    auto place = [&](std::size_t offset) { return map.position_at(line_start + offset); };
    // The cursor is still in the first word (or nothing is typed yet): for "  ma|ss 1500" the
    // prefix is "  ma", key_end is 4, and the word runs on to 6.
    if (key_end == before.size()) {
        // In the first word: it runs on to the next blank or comment.
        std::size_t word_end = key_end;
        while (word_end < line.size() && !blank(line[word_end]) && line[word_end] != ';')
            ++word_end;
        return {{"isIncomplete", false}, {"items", key_items({place(key_start), place(word_end)})}};
    }
    int key = find_key_index(before.substr(key_start, key_end - key_start));
    // An unknown key, or one whose value is not a string, gets no items.
    if (key < 0 || CAR_KEYS[static_cast<std::size_t>(key)].type != PARAM_STRING)
        return none;
    // The range runs from the value's first non-blank to the cursor; whatever follows the cursor
    // stays.
    std::size_t value_start = std::min(before.size(), before.find_first_not_of(" \t", key_end));
    return {{"isIncomplete", false}, {"items", tire_items({place(value_start), place(before.size())}, snippets)}};
}
