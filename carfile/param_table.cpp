// Parameter table construction and the definition line parser.
#include "param_table.h"

#include <algorithm>
#include <cstring>

#include "decimal.h"
#include "key_lookup.h"
#include "text_words.h"
#include "white_space.h"

namespace {

// The compiler's hot path, parse_line, has no use for how much was read.
template <bool TELL_LENGTH> std::size_t convert_and_store(const param_desc& entry, std::string_view value)
{
    std::size_t read = 0;
    switch (entry.type) {
    case PARAM_FLOAT: {
        store_float(entry, TELL_LENGTH ? decimal_to_float(value, read) : decimal_to_float(value));
        break;
    }
    case PARAM_INT: {
        std::int32_t number = TELL_LENGTH ? decimal_to_int32(value, read) : decimal_to_int32(value);
        std::memcpy(entry.target, &number, sizeof number);
        break;
    }
    case PARAM_STRING: {
        // Cut to what the tire text holds: only the start of a tire size is
        // ever read, and the text must never reach into its neighbour.
        read = std::min(value.size(), TIRE_TEXT_LEN - 1);
        char* text = static_cast<char*>(entry.target);
        std::memcpy(text, value.data(), read);
        text[read] = '\0';
        break;
    }
    }
    return read;
}

} // namespace

std::size_t store_value(const param_desc& entry, std::string_view value) { return convert_and_store<true>(entry, value); }

namespace {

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

namespace {

// Where the first white space at or after `from` stands in `text`, or its
// size. A word at a time: only a byte below '!' can be white space, and a
// key has none, so the first such byte is nearly always the key's end and
// is then checked exactly; any other control byte belongs to the word.
std::size_t find_white(std::string_view text, std::size_t from)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t at = from;
    while (at < text.size()) {
        std::uint64_t candidates = bytes_below(load_word_until(begin + at, begin, end), '!');
        std::size_t first = at + first_flagged(candidates); // at + WORD_BYTES when none
        if (first >= text.size()) // the zero bytes past the end are candidates too
            return text.size();
        if (candidates == 0) {
            at = first;
            continue;
        }
        if (is_white(text[first]))
            return first;
        at = first + 1;
    }
    return text.size();
}

} // namespace

bool split_line(std::string_view text, line_split& split)
{
    std::size_t start = 0;
    while (start < text.size() && is_white(text[start]))
        ++start;
    std::size_t end = find_white(text, start);
    split = {start, end, std::string_view::npos, std::string_view::npos};
    if (end == start)
        return false;
    // The search for the separating space starts at the key's length, not
    // where the key ends: definition files rely on the effect this has on
    // indented lines, so it is kept. Most lines have their space right
    // there, which spares the search.
    std::size_t k = end - start;
    std::size_t space = k < text.size() && text[k] == ' ' ? k : text.find(' ', k);
    if (space == std::string_view::npos)
        return false;
    std::size_t value_start = space;
    while (value_start < text.size() && text[value_start] == ' ')
        ++value_start;
    split.space = space;
    split.value_start = value_start;
    return true;
}

int line_key(std::string_view line, line_split& split)
{
    if (!split_line(line, split))
        return -1;
    return find_key_index(line.substr(split.key_start, split.key_end - split.key_start));
}

bool parse_line(const param_desc* table, const char* line)
{
    std::string_view text(line);
    line_split split;
    int index = line_key(text, split);
    if (index < 0)
        return false;
    // An empty value still points into the line: memcpy and friends must
    // never be handed a null pointer, even for zero bytes.
    convert_and_store<false>(table[index], text.substr(split.value_start));
    return true;
}

namespace {

// The key scan below reads the slot's first words, up to a byte past the
// longest key.
constexpr std::size_t KEY_SCAN = (LONGEST_KEY + WORD_BYTES) / WORD_BYTES * WORD_BYTES;
static_assert(KEY_SCAN > LONGEST_KEY && KEY_SCAN <= LINE_LEN);

// The length of the word a stored line starts with, up to its first byte
// below '!': white space, a control byte or the line's zero byte. Whole
// words of the slot are loaded whatever the line's length, as a slot always
// holds LINE_LEN bytes; whatever stands past the zero byte never counts,
// since the zero byte itself is below '!'. 0 when the line starts with such
// a byte, and for some words longer than any key, which name none either way.
std::size_t leading_word_length(const std::array<char, LINE_LEN>& slot)
{
    for (std::size_t at = 0; at < KEY_SCAN; at += WORD_BYTES)
        if (std::uint64_t ends = bytes_below(load_word(slot.data() + at), '!'))
            return at + first_flagged(ends);
    return 0;
}

} // namespace

bool read_plain_line(const std::array<char, LINE_LEN>& slot, plain_line& line)
{
    const char* const text = slot.data();
    std::size_t key_end = leading_word_length(slot);
    if (key_end == 0 || text[key_end] != ' ')
        return false;
    int key = find_key_index(std::string_view(text, key_end));
    if (key < 0 || CAR_KEYS[static_cast<std::size_t>(key)].type != PARAM_FLOAT)
        return false;
    std::size_t value_start = key_end + 1;
    while (text[value_start] == ' ')
        ++value_start;
    line = {key, key_end, value_start};
    return true;
}

namespace {

// parse_line the quick way for a plain line: the number is read without
// measuring the line first, the line's zero byte ending it as any other
// character would.
bool parse_stored_line(const param_desc* table, const std::array<char, LINE_LEN>& slot)
{
    plain_line plain;
    if (!read_plain_line(slot, plain))
        return parse_line(table, slot.data());
    store_float(table[plain.key], decimal_to_float(slot.data() + plain.value_start));
    return true;
}

} // namespace

bool parse_all_lines(const param_desc* table, const line_store& store, std::FILE* report)
{
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        const std::array<char, LINE_LEN>& line = store.line[static_cast<std::size_t>(i)];
        if (!parse_stored_line(table, line)) {
            std::fprintf(report, "rigsmith: line %d: can't parse %s\n", static_cast<int>(i + 1), line.data());
            return false;
        }
    }
    return true;
}

void apply_lines(const line_store& store, applied_lines& applied)
{
    reset_car_record(applied.record);
    param_table table;
    build_param_table(table, applied.record, applied.ftire, applied.rtire);
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        std::string_view text(store.line[static_cast<std::size_t>(i)].data());
        line_split split;
        if (int key = line_key(text, split); key >= 0) {
            store_value(table[static_cast<std::size_t>(key)], text.substr(split.value_start));
            applied.set[static_cast<std::size_t>(key)] = true;
        }
    }
}
