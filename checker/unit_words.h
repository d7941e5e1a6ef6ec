// The unit words people write after a number (`power_max 197 hp`,
// `wheelbase 2510mm`), which rigsmith ignores: what quantity each one
// measures and how many of the key's own unit it is. rigsmith converts no
// units, so a word that is not the key's unit leaves a value that is off by
// its factor; the checker names the number to write instead.
#pragma once

#include <array>
#include <string_view>

// A unit that keys of the key table are in, as the table spells it, and
// the quantity it measures, for messages ("a unit of length").
struct key_unit {
    std::string_view unit;     // "W", "m", ...: a key's unit in RECORD_LAYOUT
    std::string_view quantity; // "power", "length", ...
};

inline constexpr auto KEY_UNITS = std::to_array<key_unit>({
    {"W", "power"},
    {"N m", "torque"},
    {"rpm", "engine speed"},
    {"kg", "mass"},
    {"m", "length"},
    {"m^2", "area"},
    {"litres", "volume"},
    {"N/m", "spring rate"},
    {"degrees", "angle"},
});

// One way of writing a unit. `written` is the word folded as unit_key folds
// what the user wrote: lower case, without spaces, '-', '.' or a middle
// dot, so that "lb-ft", "lb ft" and "Lb.Ft" are one row.
struct unit_word {
    std::string_view written;
    std::string_view key_unit; // the KEY_UNITS unit it measures in
    double factor;             // how many of key_unit one of it is: 1 for the key's own unit
    // For a word with two common meanings (gallons, horsepower): the one
    // taken, and the `written` of the row with the other, for the message.
    std::string_view taken{};
    std::string_view other{};
};

inline constexpr auto UNIT_WORDS = std::to_array<unit_word>({
    // power
    {"w", "W", 1},
    {"watts", "W", 1},
    {"kw", "W", 1000},
    {"hp", "W", 745.69987158227022, "mechanical horsepower", "ps"},
    {"bhp", "W", 745.69987158227022},
    {"whp", "W", 745.69987158227022},
    {"ps", "W", 735.49875, "metric horsepower"},
    {"cv", "W", 735.49875},
    // torque
    {"nm", "N m", 1},
    {"lbft", "N m", 1.3558179483314004},
    {"lbfft", "N m", 1.3558179483314004},
    {"ftlb", "N m", 1.3558179483314004},
    {"ftlbs", "N m", 1.3558179483314004},
    {"ftlbf", "N m", 1.3558179483314004},
    {"kgm", "N m", 9.80665},
    {"kgfm", "N m", 9.80665},
    // engine speed
    {"rpm", "rpm", 1},
    {"1/min", "rpm", 1},
    {"u/min", "rpm", 1},
    // mass
    {"kg", "kg", 1},
    {"kgs", "kg", 1},
    {"kilos", "kg", 1},
    {"lb", "kg", 0.45359237},
    {"lbs", "kg", 0.45359237},
    {"pounds", "kg", 0.45359237},
    {"t", "kg", 1000},
    {"tonnes", "kg", 1000},
    // length
    {"m", "m", 1},
    {"metres", "m", 1},
    {"meters", "m", 1},
    {"mm", "m", 0.001},
    {"cm", "m", 0.01},
    {"in", "m", 0.0254},
    {"inch", "m", 0.0254},
    {"inches", "m", 0.0254},
    {"ft", "m", 0.3048},
    {"feet", "m", 0.3048},
    // area
    {"m^2", "m^2", 1},
    {"m2", "m^2", 1},
    {"m\xC2\xB2", "m^2", 1},
    {"sqm", "m^2", 1},
    {"ft^2", "m^2", 0.09290304},
    {"ft2", "m^2", 0.09290304},
    {"sqft", "m^2", 0.09290304},
    // volume
    {"l", "litres", 1},
    {"litres", "litres", 1},
    {"liters", "litres", 1},
    {"ltr", "litres", 1},
    {"gal", "litres", 3.785411784, "US gallons", "impgal"},
    {"usgal", "litres", 3.785411784},
    {"impgal", "litres", 4.54609, "imperial gallons"},
    {"ukgal", "litres", 4.54609},
    // spring rate
    {"n/m", "N/m", 1},
    {"n/mm", "N/m", 1000},
    {"kn/m", "N/m", 1000},
    {"lbf/in", "N/m", 175.12683524647636},
    {"lb/in", "N/m", 175.12683524647636},
    {"kgf/mm", "N/m", 9806.65},
    // angle
    {"deg", "degrees", 1},
    {"degrees", "degrees", 1},
    {"\xC2\xB0", "degrees", 1},
    {"rad", "degrees", 57.295779513082321},
});

// The row for `text` as written after a number; null when it is no unit
// word of the table.
const unit_word* find_unit_word(std::string_view text);

// The quantity that the unit `unit` of KEY_UNITS measures; empty for a
// key's unit that is not a physical unit ("ratio", "number").
constexpr std::string_view quantity_of(std::string_view unit)
{
    for (const key_unit& k : KEY_UNITS)
        if (k.unit == unit)
            return k.quantity;
    return {};
}
