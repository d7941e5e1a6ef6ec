// Names that people give the keys in other formats, in forum posts and in
// spreadsheets, each with the keys it stands for: a word that is no key but
// one of these names is that key, so the checker suggests it whatever the
// spelling distance (weight is mass, not height).
//
// Kept short and certain: a name that could mean two unrelated keys is
// left out, since a wrong suggestion costs more than none.
#pragma once

#include <array>
#include <iterator>
#include <string_view>

#include "key_lookup.h"

struct other_key_name {
    std::string_view name;                // lower case, as keys are written
    std::array<std::string_view, 2> keys; // the keys it stands for; the second empty when one
};

inline constexpr other_key_name OTHER_KEY_NAMES[] = {
    {"weight", {"mass", ""}},
    {"curb_weight", {"mass", ""}},
    {"kerb_weight", {"mass", ""}},
    {"gears", {"num_gears", ""}},
    {"gear_count", {"num_gears", ""}},
    {"gear1", {"g1", ""}},
    {"gear2", {"g2", ""}},
    {"gear3", {"g3", ""}},
    {"gear4", {"g4", ""}},
    {"gear5", {"g5", ""}},
    {"gear6", {"g6", ""}},
    {"gear7", {"g7", ""}},
    {"reverse", {"reverse_gear", ""}},
    {"final_drive", {"rear_end_ratio1", "rear_end_ratio2"}},
    {"final_ratio", {"rear_end_ratio1", "rear_end_ratio2"}},
    {"diff_ratio", {"rear_end_ratio1", "rear_end_ratio2"}},
    {"suspension_stiffness", {"fsprings1", "rsprings1"}},
    {"spring_rate", {"fsprings1", "rsprings1"}},
    {"horsepower", {"power_max", ""}},
    {"power", {"power_max", ""}},
    {"torque", {"torque_max", ""}},
    {"rev_limit", {"redline", ""}},
    {"max_rpm", {"redline", ""}},
    {"idle_rpm", {"idle_speed", ""}},
    {"fuel_tank", {"fuel_capacity", ""}},
    {"cd", {"drag_coefficient", ""}},
    {"cg_height", {"cm_height", ""}},
    {"cog_height", {"cm_height", ""}},
    {"steering_lock", {"wheel_lock", ""}},
    {"front_track", {"ftrack", ""}},
    {"rear_track", {"rtrack", ""}},
    {"front_tire", {"ftire", ""}},
    {"rear_tire", {"rtire", ""}},
    {"front_tyre", {"ftire", ""}},
    {"rear_tyre", {"rtire", ""}},
};

// Every name is written as keys are, is no key itself, appears once, and
// stands for keys that exist: a name that became a key, or a key renamed,
// stops the build here.
consteval bool other_key_names_hold()
{
    for (std::size_t i = 0; i < std::size(OTHER_KEY_NAMES); ++i) {
        const other_key_name& other = OTHER_KEY_NAMES[i];
        if (other.name.size() < 2 || find_key_index(other.name) >= 0 || other.keys[0].empty())
            return false;
        for (char c : other.name)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        for (std::string_view key : other.keys)
            if (!key.empty() && find_key_index(key) < 0)
                return false;
        for (std::size_t j = 0; j < i; ++j)
            if (OTHER_KEY_NAMES[j].name == other.name)
                return false;
    }
    return true;
}
static_assert(other_key_names_hold());
