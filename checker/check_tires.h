// Checks of the tire sizes, which rigsmith converts after all lines have
// been applied: only the last ftire and rtire lines count.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "car_layout.h"
#include "check_report.h"
#include "tire_size.h"

// The sizes that tires have, generous ones: a kart's to a heavy truck's.
// A part outside its range is no tire's, and most often a typing mistake.
struct tire_part_range {
    std::string_view name;
    float least;
    float most;
    std::string_view unit; // after the numbers, with its space
};
inline constexpr std::array<tire_part_range, 3> TIRE_PART_RANGES = {{
    {"width", 60, 800, " mm"},
    {"aspect ratio", 10, 150, ""},
    {"rim", 5, 30, " inches"},
}};

// The range of the record's tire word at `offset` (a width, aspect ratio
// or rim of either tire).
constexpr const tire_part_range& tire_part_range_at(std::uint32_t offset)
{
    return TIRE_PART_RANGES[(offset - (offset >= RTIRE_WIDTH ? RTIRE_WIDTH : FTIRE_WIDTH)) / 4];
}

struct tire_value {
    int key;                  // index in CAR_KEYS of ftire or rtire
    const tire_text& text;    // as the last line that set it left it
    std::string_view value;   // that line's value whole, which the text may hold only the start of
    text_position at;         // where that line's value starts
    std::string_view skipped; // text that the line skipped between key and value, empty when none
    text_position skipped_at;
};

// Checks one tire size. Returns it as rigsmith reads it, "225/50 R16", or an
// empty text when it does not read.
std::string check_tire_size(check_report& report, const tire_value& tire);
