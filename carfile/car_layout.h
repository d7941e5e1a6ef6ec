// The car definition's keys and the record fields they set: the one
// description of the format. The parameter table, the record defaults and
// anything that reads a record back are derived from these tables, and the
// static checks at the bottom hold them to the documented layout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "car_file.h"

// How a key's value text is converted; the numbers are part of the
// parameter table's plain-data form.
enum param_type : std::int32_t {
    PARAM_FLOAT = 1,  // decimal -> double -> nearest float, 4 bytes
    PARAM_INT = 2,    // decimal -> 32-bit integer, wrapping, 4 bytes
    PARAM_FLAG = 3,   // "yes" or "true" -> 1, anything else -> 0, 1 byte
    PARAM_STRING = 4, // the text itself, into a tire_text
};

// A key's target: a byte offset into car_record, or one of the two tire
// texts, which live beside the record.
inline constexpr std::int32_t FTIRE_TEXT = -1;
inline constexpr std::int32_t RTIRE_TEXT = -2;

struct car_key {
    std::string_view name;
    std::int32_t offset;
    param_type type;
};

// Longest word the line parser takes as a key, its zero byte included.
inline constexpr std::size_t KEY_LEN = 64;
inline constexpr std::size_t KEY_COUNT = 104;

// In parameter-table order, which departs from record order in places (the
// suspension springs and dampers come before the gears, the sway bars after
// the tire factors). Lookup takes the first match, so order is behaviour.
inline constexpr std::array<car_key, KEY_COUNT> CAR_KEYS = {{
    {"mass", 0, PARAM_FLOAT},
    {"mx", 4, PARAM_FLOAT},
    {"my", 8, PARAM_FLOAT},
    {"mz", 12, PARAM_FLOAT},
    {"width", 16, PARAM_FLOAT},
    {"height", 20, PARAM_FLOAT},
    {"wheelbase", 48, PARAM_FLOAT},
    {"weight_distribution", 52, PARAM_FLOAT},
    {"ftrack", 24, PARAM_FLOAT},
    {"rtrack", 28, PARAM_FLOAT},
    {"fground_clearance1", 32, PARAM_FLOAT},
    {"fground_clearance2", 36, PARAM_FLOAT},
    {"rground_clearance1", 40, PARAM_FLOAT},
    {"rground_clearance2", 44, PARAM_FLOAT},
    {"power_max", 56, PARAM_FLOAT},
    {"power_rpm", 60, PARAM_FLOAT},
    {"torque_max", 64, PARAM_FLOAT},
    {"torque_rpm", 68, PARAM_FLOAT},
    {"idle_speed", 72, PARAM_FLOAT},
    {"redline", 76, PARAM_FLOAT},
    {"engine_inertia", 80, PARAM_FLOAT},
    {"engine_drag", 84, PARAM_FLOAT},
    {"fuel_consumption", 88, PARAM_FLOAT},
    {"fuel_capacity", 92, PARAM_FLOAT},
    {"rear_end_ratio1", 200, PARAM_FLOAT},
    {"rear_end_ratio2", 204, PARAM_FLOAT},
    {"torque_balance", 208, PARAM_FLOAT},
    {"fdiff_stiff", 212, PARAM_FLOAT},
    {"rdiff_stiff", 216, PARAM_FLOAT},
    {"cdiff_stiff", 220, PARAM_FLOAT},
    {"trans_inertia", 224, PARAM_FLOAT},
    {"trans_drag", 228, PARAM_FLOAT},
    {"num_gears", 264, PARAM_INT},
    {"fsprings1", 268, PARAM_FLOAT},
    {"rsprings1", 272, PARAM_FLOAT},
    {"fsprings2", 316, PARAM_FLOAT},
    {"rsprings2", 320, PARAM_FLOAT},
    {"fbump1", 276, PARAM_FLOAT},
    {"rbump1", 280, PARAM_FLOAT},
    {"fbump2", 324, PARAM_FLOAT},
    {"rbump2", 328, PARAM_FLOAT},
    {"frebound1", 284, PARAM_FLOAT},
    {"rrebound1", 288, PARAM_FLOAT},
    {"frebound2", 332, PARAM_FLOAT},
    {"rrebound2", 336, PARAM_FLOAT},
    {"g1", 232, PARAM_FLOAT},
    {"g2", 236, PARAM_FLOAT},
    {"g3", 240, PARAM_FLOAT},
    {"g4", 244, PARAM_FLOAT},
    {"g5", 248, PARAM_FLOAT},
    {"g6", 252, PARAM_FLOAT},
    {"g7", 256, PARAM_FLOAT},
    {"reverse_gear", 260, PARAM_FLOAT},
    {"ftire_grip", 440, PARAM_FLOAT},
    {"rtire_grip", 444, PARAM_FLOAT},
    {"ftire_stiff", 448, PARAM_FLOAT},
    {"rtire_stiff", 452, PARAM_FLOAT},
    {"fsway1", 292, PARAM_FLOAT},
    {"rsway1", 296, PARAM_FLOAT},
    {"fsway2", 340, PARAM_FLOAT},
    {"rsway2", 344, PARAM_FLOAT},
    {"fcamber1", 300, PARAM_FLOAT},
    {"rcamber1", 304, PARAM_FLOAT},
    {"fcamber2", 348, PARAM_FLOAT},
    {"rcamber2", 352, PARAM_FLOAT},
    {"ftoe1", 308, PARAM_FLOAT},
    {"rtoe1", 312, PARAM_FLOAT},
    {"ftoe2", 356, PARAM_FLOAT},
    {"rtoe2", 360, PARAM_FLOAT},
    {"caster", 364, PARAM_FLOAT},
    {"anti_dive", 368, PARAM_FLOAT},
    {"anti_squat", 372, PARAM_FLOAT},
    {"fbump_camber", 376, PARAM_FLOAT},
    {"rbump_camber", 380, PARAM_FLOAT},
    {"fbump_toe", 384, PARAM_FLOAT},
    {"rbump_toe", 388, PARAM_FLOAT},
    {"fcompliance_steer", 392, PARAM_FLOAT},
    {"rcompliance_steer", 396, PARAM_FLOAT},
    {"fcompliance_camber", 400, PARAM_FLOAT},
    {"rcompliance_camber", 404, PARAM_FLOAT},
    {"cm_height", 408, PARAM_FLOAT},
    {"wheel_lock", 412, PARAM_FLOAT},
    {"ftire", FTIRE_TEXT, PARAM_STRING},
    {"rtire", RTIRE_TEXT, PARAM_STRING},
    {"fbrake1", 456, PARAM_FLOAT},
    {"rbrake1", 460, PARAM_FLOAT},
    {"fbrake2", 464, PARAM_FLOAT},
    {"rbrake2", 468, PARAM_FLOAT},
    {"rolling_resistance", 472, PARAM_FLOAT},
    {"rolling_friction", 476, PARAM_FLOAT},
    {"frontal_area", 480, PARAM_FLOAT},
    {"drag_coefficient", 492, PARAM_FLOAT},
    {"cp_height", 484, PARAM_FLOAT},
    {"cp_long", 488, PARAM_FLOAT},
    {"lat_drag", 496, PARAM_FLOAT},
    {"vert_drag", 500, PARAM_FLOAT},
    {"front_lift", 504, PARAM_FLOAT},
    {"rear_lift", 508, PARAM_FLOAT},
    {"fspoiler1", 512, PARAM_FLOAT},
    {"rspoiler1", 516, PARAM_FLOAT},
    {"fspoiler2", 520, PARAM_FLOAT},
    {"rspoiler2", 524, PARAM_FLOAT},
    {"fspoiler_drag", 528, PARAM_FLOAT},
    {"rspoiler_drag", 532, PARAM_FLOAT},
}};

// Record fields that no key names: the tire sizes, set from the two tire
// texts after all lines are applied, and the stretches that stay zero.
struct unkeyed_field {
    std::string_view name;
    std::int32_t offset;
    std::int32_t width;
};

inline constexpr std::int32_t FTIRE_WIDTH = 416;
inline constexpr std::int32_t FTIRE_ASPECT = 420;
inline constexpr std::int32_t FTIRE_RIM = 424;
inline constexpr std::int32_t RTIRE_WIDTH = 428;
inline constexpr std::int32_t RTIRE_ASPECT = 432;
inline constexpr std::int32_t RTIRE_RIM = 436;
inline constexpr std::int32_t RESERVED_A = 96;
inline constexpr std::int32_t RESERVED_B = 536;

inline constexpr std::array<unkeyed_field, 8> UNKEYED_FIELDS = {{
    {"reserved_a", RESERVED_A, 104},
    {"ftire_width", FTIRE_WIDTH, 4},
    {"ftire_aspect", FTIRE_ASPECT, 4},
    {"ftire_rim", FTIRE_RIM, 4},
    {"rtire_width", RTIRE_WIDTH, 4},
    {"rtire_aspect", RTIRE_ASPECT, 4},
    {"rtire_rim", RTIRE_RIM, 4},
    {"reserved_b", RESERVED_B, 16},
}};

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII-only case folding: the definition text is bytes, not the host's
// locale, so 'I' and 'i' match on every system and nothing else folds.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

// The record offset of the key `name`; fails to compile for a name that is
// not a record key.
consteval std::int32_t key_offset(std::string_view name)
{
    for (const car_key& key : CAR_KEYS)
        if (key.name == name && key.offset >= 0)
            return key.offset;
    throw "no record key of that name";
}

// ---- Static checks of the tables above ----

namespace car_layout_check {

consteval bool names_well_formed()
{
    for (const car_key& key : CAR_KEYS) {
        if (key.name.empty() || key.name.size() >= KEY_LEN)
            return false;
        for (char c : key.name)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
    }
    return true;
}

consteval bool names_unique_ignoring_case()
{
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i)
        for (std::size_t j = i + 1; j < CAR_KEYS.size(); ++j)
            if (equal_ignoring_case(CAR_KEYS[i].name, CAR_KEYS[j].name))
                return false;
    for (const unkeyed_field& field : UNKEYED_FIELDS)
        for (const car_key& key : CAR_KEYS)
            if (equal_ignoring_case(field.name, key.name))
                return false;
    return true;
}

// Every word of the record belongs to exactly one field: no overlaps, no
// gaps, nothing outside the record, every offset on a word boundary.
consteval bool fields_tile_the_record()
{
    std::array<int, RECORD_WORDS> owners{};
    auto claim = [&owners](std::int32_t offset, std::int32_t width) {
        if (offset < 0 || width <= 0 || offset % 4 != 0 || width % 4 != 0 ||
            static_cast<std::size_t>(offset + width) > RECORD_SIZE)
            return false;
        for (std::int32_t at = offset; at < offset + width; at += 4)
            ++owners[static_cast<std::size_t>(at) / WORD_SIZE];
        return true;
    };
    for (const car_key& key : CAR_KEYS) {
        bool in_record = key.type != PARAM_STRING;
        if (in_record ? !claim(key.offset, 4) : (key.offset != FTIRE_TEXT && key.offset != RTIRE_TEXT))
            return false;
    }
    for (const unkeyed_field& field : UNKEYED_FIELDS)
        if (!claim(field.offset, field.width))
            return false;
    for (int owner_count : owners)
        if (owner_count != 1)
            return false;
    return true;
}

consteval int count_type(param_type type)
{
    int count = 0;
    for (const car_key& key : CAR_KEYS)
        count += key.type == type;
    return count;
}

static_assert(names_well_formed(), "key names are lower-case words shorter than KEY_LEN");
static_assert(names_unique_ignoring_case(), "two keys would match the same word");
static_assert(fields_tile_the_record(), "record fields must cover the 552 bytes exactly once");
static_assert(count_type(PARAM_FLOAT) == 101 && count_type(PARAM_INT) == 1 && count_type(PARAM_STRING) == 2 &&
                  count_type(PARAM_FLAG) == 0,
              "101 float keys, num_gears, and the two tire texts");
static_assert(key_offset("num_gears") == 264 && key_offset("fsprings2") - key_offset("fsprings1") == 48);

} // namespace car_layout_check
