// What rigsmith makes of a definition text, told by its own steps in its
// own order: whether the compile fails, and on which physical line the one
// message it then prints points (the stored line it names; for a tire size,
// the line that last set it, or line 1 when none did; for a text that is
// too long, the first piece past the limit). The oracle for the checker's
// verdict, shared by its tests and its fuzz harness.
#pragma once

#include <cstdint>
#include <string_view>

#include "car_layout.h"
#include "key_lookup.h"
#include "line_store.h"
#include "param_table.h"
#include "tire_size.h"

namespace testkit {

struct rigsmith_outcome {
    bool fails = false;
    std::int32_t line = 0; // 0 when it does not fail
};

// The physical line of the last stored line that sets the tire key `name`.
inline std::int32_t line_setting(const line_store& store, std::string_view name)
{
    std::int32_t line = 1;
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        std::string_view text(store.line[static_cast<std::size_t>(i)].data());
        line_split split;
        if (split_line(text, split) &&
            find_key_index(text.substr(split.key_start, split.key_end - split.key_start)) == find_key_index(name))
            line = store.origin[static_cast<std::size_t>(i)].line;
    }
    return line;
}

inline rigsmith_outcome outcome_of(std::string_view text)
{
    static line_store store;
    if (!read_definition_text(text, store))
        return {true, store.overflow.line};
    car_record record;
    tire_text ftire{};
    tire_text rtire{};
    reset_car_record(record);
    param_table table;
    build_param_table(table, record, ftire, rtire);
    for (std::int32_t i = 0; i < store.line_count; ++i)
        if (!parse_line(table.data(), store.line[static_cast<std::size_t>(i)].data()))
            return {true, store.origin[static_cast<std::size_t>(i)].line};
    float width, aspect, rim;
    if (!read_tire_size(ftire.data(), width, aspect, rim))
        return {true, line_setting(store, "ftire")};
    if (!read_tire_size(rtire.data(), width, aspect, rim))
        return {true, line_setting(store, "rtire")};
    return {};
}

} // namespace testkit
