// Parameter table construction and the definition line parser.
#include "param_table.h"

#include <algorithm>
#include <cstring>

#include "decimal.h"
#include "white_space.h"

namespace {

std::uint16_t first_two(const char* text)
{
    std::uint16_t two;
    std::memcpy(&two, text, sizeof two);
    return two;
}

// Walks the table for `key`, a zero-terminated word already in lower case
// like every name in the table, so each entry costs plain byte comparisons
// and most are passed over at their first two bytes.
const param_desc* find_param(const param_desc* table, const char* key)
{
    const std::uint16_t wanted = first_two(key);
    for (const param_desc* entry = table; entry->name != nullptr; ++entry)
        if (first_two(entry->name) == wanted && std::strcmp(entry->name, key) == 0)
            return entry;
    return nullptr;
}

void store_value(const param_desc& entry, std::string_view value)
{
    switch (entry.type) {
    case PARAM_FLOAT: {
        float number = decimal_to_float(value);
        std::memcpy(entry.target, &number, sizeof number);
        break;
    }
    case PARAM_INT: {
        std::int32_t number = decimal_to_int32(value);
        std::memcpy(entry.target, &number, sizeof number);
        break;
    }
    case PARAM_STRING: {
        // Cut to what the tire text holds: only the start of a tire size is
        // ever read, and the text must never reach into its neighbour.
        std::size_t length = std::min(value.size(), TIRE_TEXT_LEN - 1);
        char* text = static_cast<char*>(entry.target);
        std::memcpy(text, value.data(), length);
        text[length] = '\0';
        break;
    }
    }
}

void* key_target_in(const car_key& key, car_record& record, tire_text& ftire, tire_text& rtire)
{
    switch (key.target) {
    case key_target::record_word:
        return &record_word(record, key.offset);
    case key_target::front_tire_text:
        return ftire.data();
    case key_target::rear_tire_text:
        return rtire.data();
    }
    return nullptr;
}

} // namespace

void build_param_table(param_table& table, car_record& record, tire_text& ftire, tire_text& rtire)
{
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i) {
        const car_key& key = CAR_KEYS[i];
        table[i] = {key.name.data(), key_target_in(key, record, ftire, rtire), key.type};
    }
    table[CAR_KEYS.size()] = {nullptr, nullptr, 0};
}

bool parse_line(const param_desc* table, const char* line)
{
    std::string_view text(line);
    std::size_t start = 0;
    while (start < text.size() && is_white(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !is_white(text[end]))
        ++end;
    std::string_view key = text.substr(start, end - start);
    if (key.empty())
        return false;
    // The search for the separating space starts at the key's length, not
    // where the key ends: definition files rely on the effect this has on
    // indented lines, so it is kept.
    std::size_t space = text.find(' ', key.size());
    if (space == std::string_view::npos)
        return false;
    std::size_t value_start = space;
    while (value_start < text.size() && text[value_start] == ' ')
        ++value_start;
    // An empty value still points into the line: memcpy and friends must
    // never be handed a null pointer, even for zero bytes.
    std::string_view value = text.substr(value_start);
    // A word too long for the key buffer can name no key.
    if (key.size() >= KEY_LEN)
        return false;
    std::array<char, KEY_LEN> lower;
    for (std::size_t i = 0; i < key.size(); ++i)
        lower[i] = ascii_lower(key[i]);
    lower[key.size()] = '\0';
    const param_desc* entry = find_param(table, lower.data());
    if (entry == nullptr)
        return false;
    store_value(*entry, value);
    return true;
}

bool parse_all_lines(const param_desc* table, const line_store& store, std::FILE* report)
{
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        const char* line = store.line[static_cast<std::size_t>(i)].data();
        if (!parse_line(table, line)) {
            std::fprintf(report, "rigsmith: line %d: can't parse %s\n", static_cast<int>(i + 1), line);
            return false;
        }
    }
    return true;
}
