// STAND-IN for the format library's check (see check.h beside this file).
#include "check.h"

#include <array>

#include "car_layout.h"
#include "key_lookup.h"
#include "line_store.h"
#include "param_table.h"
#include "read_text.h"
#include "tire_size.h"

// Reads the bytes as read_text does, then checks each stored line in turn: an unknown key, a key
// with no space after it, or a tire text that is no tire size. After that it reports each tire
// text never set. The options are not consulted.
std::vector<diagnostic> check_definition(std::string_view bytes, const check_options&)
{
    std::vector<diagnostic> found;
    static line_store store;
    std::string report;
    // On too many lines, the store's overflow position locates the error, and the lines already
    // read are still checked below.
    bool whole = read_text(bytes, "", store, report);
    if (!whole)
        found.push_back({store.overflow.line, store.overflow.column, severity::error, "too-many-lines",
                         "more than 256 definition lines", ""});
    std::array<text_position, 2> tire_line{};
    std::array<bool, 2> tire_set{};
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        std::string_view line(store.line[static_cast<std::size_t>(i)].data());
        text_position at = store.origin[static_cast<std::size_t>(i)];
        line_split split;
        bool has_space = split_line(line, split);
        std::string_view word = line.substr(split.key_start, split.key_end - split.key_start);
        int index = find_key_index(word);
        // The byte column is the line's origin column plus the key's offset within the stored
        // line.
        std::int32_t column = at.column + static_cast<std::int32_t>(split.key_start);
        if (index < 0)
            found.push_back({at.line, column, severity::error, "unknown-key",
                             "\"" + std::string(word) + "\" is no key", ""});
        else if (!has_space)
            found.push_back({at.line, column, severity::error, "no-value", "a space and a value must follow the key", ""});
        else if (CAR_KEYS[static_cast<std::size_t>(index)].type == PARAM_STRING) {
            // A string key whose target is not the front tire text counts as the rear one (slot
            // 1).
            std::size_t tire = CAR_KEYS[static_cast<std::size_t>(index)].target == key_target::front_tire_text ? 0 : 1;
            tire_set[tire] = true;
            tire_line[tire] = {at.line, at.column + static_cast<std::int32_t>(split.value_start)};
            float width, aspect, rim;
            // At most TIRE_TEXT_LEN - 1 bytes of the value reach read_tire_size.
            std::string value(line.substr(split.value_start, TIRE_TEXT_LEN - 1));
            if (!read_tire_size(value.c_str(), width, aspect, rim))
                found.push_back({at.line, tire_line[tire].column, severity::error, "bad-tire",
                                 "a tire size is written W/A RR, as 225/50 R16", ""});
        }
    }
    for (std::size_t tire = 0; tire < 2; ++tire)
        if (!tire_set[tire])
            found.push_back({1, 1, severity::error, "missing-tire",
                             std::string(tire == 0 ? "ftire" : "rtire") + " is never set", ""});
    return found;
}

// Only missing-tire counts as about the whole text, matching the 1:1 position it is given.
bool about_whole_text(const diagnostic& d) { return d.code == "missing-tire"; }
