// The outline: the record's groups, each with the lines that set its keys.
#include <cstring>
#include <memory>

#include "car_layout.h"
#include "check_report.h"
#include "document_requests.h"
#include "key_facts.h"
#include "line_store.h"
#include "param_table.h"
#include "visible_text.h"

namespace {

// The protocol's kinds of symbol.
constexpr int NAMESPACE_SYMBOL = 3;
constexpr int PROPERTY_SYMBOL = 7;

} // namespace

json document_symbols(const open_document& document)
{
    // 64 KiB: on the heap, not the stack.
    auto store = std::make_unique<line_store>();
    read_definition_text(document.text, *store);
    position_map map(document.text);
    // By group, as indexes into RECORD_LAYOUT.
    std::array<json, RECORD_LAYOUT.size()> keys;
    std::array<lsp_range, RECORD_LAYOUT.size()> spans{};
    // The lines as rigsmith stores them, in the text's order: each starts
    // at its origin, and every character but a final LF is a byte of the
    // text.
    for (std::int32_t i = 0; i < store->line_count; ++i) {
        std::string_view line(store->line[static_cast<std::size_t>(i)].data());
        line_split split;
        int key = line_key(line, split);
        if (key < 0)
            continue;
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        text_position origin = store->origin[static_cast<std::size_t>(i)];
        std::size_t start = map.checker_offset(origin.line, origin.column);
        lsp_position line_start = map.position_at(start);
        lsp_position key_start = map.position_at(start + split.key_start);
        lsp_position key_end = map.position_at(start + split.key_end);
        lsp_position line_end = map.position_at(start + line.size(), rounding::up);
        std::string value;
        append_visible(value, trimmed(line.substr(split.value_start)), 40);
        std::size_t group = key_group(key);
        if (keys[group].is_null())
            spans[group] = {line_start, line_end};
        spans[group].end = line_end;
        keys[group].push_back({{"name", std::string(CAR_KEYS[static_cast<std::size_t>(key)].name)},
                               {"detail", std::move(value)},
                               {"kind", PROPERTY_SYMBOL},
                               {"range", range_json({line_start, line_end})},
                               {"selectionRange", range_json({key_start, key_end})}});
    }
    json symbols = json::array();
    for (std::size_t group = 0; group < RECORD_LAYOUT.size(); ++group) {
        if (keys[group].is_null())
            continue;
        json first_key = keys[group].front()["selectionRange"];
        symbols.push_back({{"name", std::string(RECORD_LAYOUT[group].name)},
                           {"kind", NAMESPACE_SYMBOL},
                           {"range", range_json(spans[group])},
                           {"selectionRange", std::move(first_key)},
                           {"children", std::move(keys[group])}});
    }
    return symbols;
}
