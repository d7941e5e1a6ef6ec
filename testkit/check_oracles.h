// The oracles that the checker is held to, shared by its tests and its
// fuzz harness: what rigsmith makes of a text, and what a working car's
// values are.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "car_layout.h"
#include "check.h"
#include "check_tires.h"
#include "key_lookup.h"
#include "line_store.h"
#include "param_table.h"
#include "tire_size.h"

namespace testkit {

// What rigsmith makes of a definition text, told by its own steps in its
// own order: whether the compile fails, and on which physical line the one
// message it then prints points (the stored line it names; for a tire size,
// the line that last set it, or line 1 when none did; for a text that is
// too long, the first piece past the limit).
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
        if (line_key(text, split) == find_key_index(name))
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

// Whether a record's values are ones a working car has, all finite and
// each inside its key's plausible range in the key table: the dump of such
// a record must draw no diagnostic at all.
inline bool plausible_and_finite(const car_record& record)
{
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        bool tire = stretch.kind == stretch_kind::tire_word; // a width, aspect ratio or rim
        if (!tire && !(stretch.kind == stretch_kind::key_word && stretch.type == PARAM_FLOAT))
            continue;
        float value = record_float(record, stretch.offset);
        const plausible_range& range = stretch.plausible;
        if (!std::isfinite(value) || (range.given && !(value >= range.low && value <= range.high)))
            return false;
        if (tire) {
            const tire_part_range& part = tire_part_range_at(stretch.offset);
            if (!(value >= part.least && value <= part.most))
                return false;
        }
    }
    auto gears = static_cast<std::int32_t>(record_word(record, key_offset("num_gears")));
    if (gears < 1 || gears > 7)
        return false;
    // Forward gears: each ratio above 0 and below the one before; none
    // beyond the top gear.
    for (std::int32_t g = 0; g < 7; ++g) {
        float ratio = record_float(record, key_offset("g1") + 4 * static_cast<std::uint32_t>(g));
        if (g >= gears ? ratio != 0
                       : !(ratio > 0) || (g > 0 && ratio >= record_float(record, key_offset("g1") +
                                                                                   4 * static_cast<std::uint32_t>(g - 1))))
            return false;
    }
    return true;
}

// What is wrong with `found`, the checker's diagnostics on the dump of
// `record`: "" when they are only warnings about its values (implausible,
// out-of-range), and none at all exactly when its values are plausible and
// finite.
inline std::string wrong_in_dump_check(const car_record& record, std::span<const diagnostic> found)
{
    for (const diagnostic& d : found)
        if (d.code != "implausible" && d.code != "out-of-range")
            return "not about its values: " + std::string(d.message);
    if (found.empty() != plausible_and_finite(record))
        return found.empty() ? "nothing said of a value no car has" : "said of a plausible car: " + std::string(found[0].message);
    return "";
}

// What the checker says of the same text: whether it reports an error,
// and one on `line`, the line that rigsmith's message names. A car file
// given for a text is refused whole, by one error at its start, however
// far rigsmith reads into it (a long one is too long for it first): that
// error stands for every line.
struct error_verdict {
    bool any = false;
    bool on_line = false;
};

inline error_verdict errors_in(std::span<const diagnostic> found, std::int32_t line)
{
    error_verdict verdict;
    for (const diagnostic& d : found)
        if (d.level == severity::error) {
            verdict.any = true;
            verdict.on_line = verdict.on_line || d.line == line || d.code == "car-file";
        }
    return verdict;
}

} // namespace testkit
