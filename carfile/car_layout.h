// The car record's layout and the definition keys: the one description of
// the format. The record's defaults, the parameter table, the tire size
// conversion and the dumper are all derived from the tables below, and the
// static checks at the bottom hold them to the documented layout.
//
// RECORD_LAYOUT is the record front to back as offset / size / meaning, the
// record offset r lying at file offset 20 + r. A group is a heading over the
// words that follow it, up to the next group or reserved stretch; every
// other entry is one stretch of the record:
//
//   offset  size  meaning
//        0    56  group: body and mass, 14 words set by keys
//       56    40  group: engine, 10 words
//       96   104  reserved_a, 26 zero words
//      200    68  group: drivetrain and gears, 17 words, num_gears an integer
//      268    48  group: suspension set 1, 12 words
//      316    48  group: suspension set 2, the same 12 words 48 bytes on
//      364    52  group: geometry, 13 words
//      416    40  group: tires, 6 size words set from the ftire and rtire
//                 texts, then 4 factors that default to 1.0
//      456    16  group: brakes, 4 words
//      472    64  group: rolling resistance and aerodynamics, 16 words
//      536    16  reserved_b, 4 zero words
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "car_file.h"

// How a key's value text is converted; the numbers are part of the
// parameter table's plain-data form. No key has the type PARAM_FLAG, which
// the table's numbering keeps for a one-byte yes/no value.
enum param_type : std::int32_t {
    PARAM_FLOAT = 1,  // decimal -> double -> nearest float, 4 bytes
    PARAM_INT = 2,    // decimal -> 32-bit integer, wrapping, 4 bytes
    PARAM_FLAG = 3,   // not used by any key
    PARAM_STRING = 4, // the text itself, into a tire text
};

enum class stretch_kind : std::uint8_t {
    group,     // a heading over the words that follow it
    key_word,  // one word, set by the definition key of the same name
    tire_word, // one word of a tire size, set from a tire text
    reserved,  // words that are zero in every car file
};

// The values of a key that a real car can have, from a kart to a heavy
// truck and from a city car to a record car: wide on purpose, as a value
// outside it is a mistake (a thousands point, a percentage for a share,
// another unit), not a matter of taste. Keys whose unit is a physical one
// or a share have one; those documented only as a kind of number (a
// ratio, a factor, "number") have none.
struct plausible_range {
    float low = 0;
    float high = 0;
    bool given = false;
};

constexpr plausible_range between(float low, float high) { return {low, high, true}; }

struct record_stretch {
    std::uint32_t offset; // in bytes from the record's start
    std::uint32_t size;   // in bytes
    stretch_kind kind;
    std::string_view name;    // a key, a record field or a group heading
    param_type type;          // of a key word: PARAM_FLOAT or PARAM_INT
    float default_value;      // of a key word, before any line is applied
    // Of a key word, for the manuals: the unit of its value, or, where no
    // unit is documented, what kind of number it is ("ratio", "factor", or
    // plainly "number"); and in a few words what it sets.
    std::string_view unit{};
    std::string_view meaning{};
    plausible_range plausible{};
};

constexpr record_stretch group(std::uint32_t offset, std::uint32_t size, std::string_view heading)
{
    return {offset, size, stretch_kind::group, heading, PARAM_FLOAT, 0};
}
constexpr record_stretch real(std::uint32_t offset, std::string_view key, std::string_view unit,
                              std::string_view meaning, float default_value = 0)
{
    return {offset, WORD_SIZE, stretch_kind::key_word, key, PARAM_FLOAT, default_value, unit, meaning};
}
constexpr record_stretch real(std::uint32_t offset, std::string_view key, std::string_view unit,
                              std::string_view meaning, plausible_range plausible)
{
    return {offset, WORD_SIZE, stretch_kind::key_word, key, PARAM_FLOAT, 0, unit, meaning, plausible};
}
constexpr record_stretch integer(std::uint32_t offset, std::string_view key, std::string_view unit,
                                 std::string_view meaning)
{
    return {offset, WORD_SIZE, stretch_kind::key_word, key, PARAM_INT, 0, unit, meaning};
}
constexpr record_stretch tire_word(std::uint32_t offset, std::string_view field)
{
    return {offset, WORD_SIZE, stretch_kind::tire_word, field, PARAM_FLOAT, 0};
}
constexpr record_stretch reserved(std::uint32_t offset, std::uint32_t size, std::string_view field)
{
    return {offset, size, stretch_kind::reserved, field, PARAM_FLOAT, 0};
}

inline constexpr auto RECORD_LAYOUT = std::to_array<record_stretch>({
    group(0, 56, "Body and mass"),
    real(0, "mass", "kg", "mass of the car", between(50, 60000)),
    real(4, "mx", "moment of inertia", "about the x axis"),
    real(8, "my", "moment of inertia", "about the y axis"),
    real(12, "mz", "moment of inertia", "about the z axis"),
    real(16, "width", "m", "width of the car", between(0.5, 5)),
    real(20, "height", "m", "height of the car", between(0.3, 5)),
    real(24, "ftrack", "m", "front track: distance between the front wheels", between(0.5, 3.5)),
    real(28, "rtrack", "m", "rear track: distance between the rear wheels", between(0.5, 3.5)),
    real(32, "fground_clearance1", "m", "front ground clearance, set 1", between(0, 1)),
    real(36, "fground_clearance2", "m", "front ground clearance, set 2", between(0, 1)),
    real(40, "rground_clearance1", "m", "rear ground clearance, set 1", between(0, 1)),
    real(44, "rground_clearance2", "m", "rear ground clearance, set 2", between(0, 1)),
    real(48, "wheelbase", "m", "distance between the front and rear axles", between(0.5, 12)),
    real(52, "weight_distribution", "share, 0 to 1", "share of the mass on the front axle", between(0, 1)),

    group(56, 40, "Engine"),
    real(56, "power_max", "W", "peak engine power", between(1000, 3000000)),
    real(60, "power_rpm", "rpm", "engine speed of the peak power", between(500, 25000)),
    real(64, "torque_max", "N m", "peak engine torque", between(5, 10000)),
    real(68, "torque_rpm", "rpm", "engine speed of the peak torque", between(0, 25000)),
    real(72, "idle_speed", "rpm", "idle engine speed", between(0, 6000)),
    real(76, "redline", "rpm", "redline engine speed", between(1000, 25000)),
    real(80, "engine_inertia", "inertia", "rotating inertia of the engine"),
    real(84, "engine_drag", "number", "drag of the engine"),
    real(88, "fuel_consumption", "number", "fuel consumption"),
    real(92, "fuel_capacity", "litres", "fuel tank capacity", between(0, 2000)),

    reserved(96, 104, "reserved_a"),

    group(200, 68, "Drivetrain and gears"),
    real(200, "rear_end_ratio1", "ratio", "final drive ratio, set 1"),
    real(204, "rear_end_ratio2", "ratio", "final drive ratio, set 2"),
    real(208, "torque_balance", "share, 0 to 1", "share of the drive torque sent to the front axle", between(0, 1)),
    real(212, "fdiff_stiff", "stiffness", "front differential stiffness"),
    real(216, "rdiff_stiff", "stiffness", "rear differential stiffness"),
    real(220, "cdiff_stiff", "stiffness", "centre differential stiffness"),
    real(224, "trans_inertia", "inertia", "rotating inertia of the transmission"),
    real(228, "trans_drag", "number", "drag of the transmission"),
    real(232, "g1", "ratio", "ratio of gear 1"),
    real(236, "g2", "ratio", "ratio of gear 2"),
    real(240, "g3", "ratio", "ratio of gear 3"),
    real(244, "g4", "ratio", "ratio of gear 4"),
    real(248, "g5", "ratio", "ratio of gear 5"),
    real(252, "g6", "ratio", "ratio of gear 6"),
    real(256, "g7", "ratio", "ratio of gear 7"),
    real(260, "reverse_gear", "ratio", "ratio of the reverse gear"),
    integer(264, "num_gears", "count", "number of forward gears, a whole number"),

    group(268, 48, "Suspension, set 1"),
    real(268, "fsprings1", "N/m", "front spring rate, set 1", between(1000, 2000000)),
    real(272, "rsprings1", "N/m", "rear spring rate, set 1", between(1000, 2000000)),
    real(276, "fbump1", "damping", "front bump damping, set 1"),
    real(280, "rbump1", "damping", "rear bump damping, set 1"),
    real(284, "frebound1", "damping", "front rebound damping, set 1"),
    real(288, "rrebound1", "damping", "rear rebound damping, set 1"),
    real(292, "fsway1", "stiffness", "front anti-roll bar stiffness, set 1"),
    real(296, "rsway1", "stiffness", "rear anti-roll bar stiffness, set 1"),
    real(300, "fcamber1", "degrees", "front camber, set 1", between(-15, 15)),
    real(304, "rcamber1", "degrees", "rear camber, set 1", between(-15, 15)),
    real(308, "ftoe1", "degrees", "front toe, set 1", between(-10, 10)),
    real(312, "rtoe1", "degrees", "rear toe, set 1", between(-10, 10)),

    group(316, 48, "Suspension, set 2"),
    real(316, "fsprings2", "N/m", "front spring rate, set 2", between(1000, 2000000)),
    real(320, "rsprings2", "N/m", "rear spring rate, set 2", between(1000, 2000000)),
    real(324, "fbump2", "damping", "front bump damping, set 2"),
    real(328, "rbump2", "damping", "rear bump damping, set 2"),
    real(332, "frebound2", "damping", "front rebound damping, set 2"),
    real(336, "rrebound2", "damping", "rear rebound damping, set 2"),
    real(340, "fsway2", "stiffness", "front anti-roll bar stiffness, set 2"),
    real(344, "rsway2", "stiffness", "rear anti-roll bar stiffness, set 2"),
    real(348, "fcamber2", "degrees", "front camber, set 2", between(-15, 15)),
    real(352, "rcamber2", "degrees", "rear camber, set 2", between(-15, 15)),
    real(356, "ftoe2", "degrees", "front toe, set 2", between(-10, 10)),
    real(360, "rtoe2", "degrees", "rear toe, set 2", between(-10, 10)),

    group(364, 52, "Geometry"),
    real(364, "caster", "degrees", "caster angle", between(-10, 30)),
    real(368, "anti_dive", "number", "anti-dive of the suspension geometry"),
    real(372, "anti_squat", "number", "anti-squat of the suspension geometry"),
    real(376, "fbump_camber", "number", "front camber change in bump"),
    real(380, "rbump_camber", "number", "rear camber change in bump"),
    real(384, "fbump_toe", "number", "front toe change in bump"),
    real(388, "rbump_toe", "number", "rear toe change in bump"),
    real(392, "fcompliance_steer", "number", "front compliance steer"),
    real(396, "rcompliance_steer", "number", "rear compliance steer"),
    real(400, "fcompliance_camber", "number", "front compliance camber"),
    real(404, "rcompliance_camber", "number", "rear compliance camber"),
    real(408, "cm_height", "m", "height of the centre of mass above the ground", between(0.05, 3)),
    real(412, "wheel_lock", "degrees", "steering lock", between(5, 90)),

    group(416, 40, "Tires"),
    tire_word(416, "ftire_width"),
    tire_word(420, "ftire_aspect"),
    tire_word(424, "ftire_rim"),
    tire_word(428, "rtire_width"),
    tire_word(432, "rtire_aspect"),
    tire_word(436, "rtire_rim"),
    // Grip and stiffness are factors on the tire model, so "not given"
    // must mean unchanged, not zero grip.
    real(440, "ftire_grip", "factor", "front tire grip; 1 leaves the tire model unchanged", 1.0f),
    real(444, "rtire_grip", "factor", "rear tire grip; 1 leaves the tire model unchanged", 1.0f),
    real(448, "ftire_stiff", "factor", "front tire stiffness; 1 leaves the tire model unchanged", 1.0f),
    real(452, "rtire_stiff", "factor", "rear tire stiffness; 1 leaves the tire model unchanged", 1.0f),

    group(456, 16, "Brakes"),
    real(456, "fbrake1", "N m", "front brake torque, set 1", between(0, 100000)),
    real(460, "rbrake1", "N m", "rear brake torque, set 1", between(0, 100000)),
    real(464, "fbrake2", "N m", "front brake torque, set 2", between(0, 100000)),
    real(468, "rbrake2", "N m", "rear brake torque, set 2", between(0, 100000)),

    group(472, 64, "Rolling resistance and aerodynamics"),
    real(472, "rolling_resistance", "number", "rolling resistance"),
    real(476, "rolling_friction", "number", "rolling friction"),
    real(480, "frontal_area", "m^2", "frontal area", between(0.2, 15)),
    real(484, "cp_height", "m", "height of the centre of pressure above the ground", between(0, 5)),
    real(488, "cp_long", "m", "distance of the centre of pressure ahead of the centre of mass", between(-10, 10)),
    real(492, "drag_coefficient", "coefficient", "aerodynamic drag coefficient"),
    real(496, "lat_drag", "number", "lateral aerodynamic drag"),
    real(500, "vert_drag", "number", "vertical aerodynamic drag"),
    real(504, "front_lift", "number", "aerodynamic lift at the front"),
    real(508, "rear_lift", "number", "aerodynamic lift at the rear"),
    real(512, "fspoiler1", "number", "front spoiler, set 1"),
    real(516, "rspoiler1", "number", "rear spoiler, set 1"),
    real(520, "fspoiler2", "number", "front spoiler, set 2"),
    real(524, "rspoiler2", "number", "rear spoiler, set 2"),
    real(528, "fspoiler_drag", "number", "drag of the front spoiler"),
    real(532, "rspoiler_drag", "number", "drag of the rear spoiler"),

    reserved(536, 16, "reserved_b"),
});

// Where a key's value goes. The tire texts live beside the record, not in
// it: they are converted into three tire words each and never written.
enum class key_target : std::uint8_t {
    record_word,
    front_tire_text,
    rear_tire_text,
};

// The two keys whose text is a tire size, and the first of the three
// consecutive tire words (width, aspect ratio, rim) that it converts into.
struct tire_key {
    std::string_view name;
    key_target target;
    std::string_view width_word;
    std::string_view unit{}; // for the manuals, as in record_stretch
    std::string_view meaning{};
};

// A compile fails without either size, so neither has a default.
inline constexpr std::array<tire_key, 2> TIRE_KEYS = {{
    {"ftire", key_target::front_tire_text, "ftire_width", "tire size",
     "front tire size W/A RR: width in mm, aspect ratio, rim in inches, as in 225/50 R16"},
    {"rtire", key_target::rear_tire_text, "rtire_width", "tire size",
     "rear tire size W/A RR: width in mm, aspect ratio, rim in inches, as in 245/40 R17"},
}};

// The bound on a key name's length, its zero byte included: the names are
// checked against it below. (The line parser itself stops at the longest
// key there is; see key_lookup.h.)
inline constexpr std::size_t KEY_LEN = 64;
inline constexpr std::size_t KEY_COUNT = 104;

// The keys in parameter-table order, which departs from record order in
// places (the suspension springs and dampers come before the gears, the sway
// bars after the tire factors).
inline constexpr std::array<std::string_view, KEY_COUNT> PARAM_ORDER = {
    "mass", "mx", "my", "mz", "width", "height", "wheelbase", "weight_distribution", "ftrack",
    "rtrack", "fground_clearance1", "fground_clearance2", "rground_clearance1",
    "rground_clearance2", "power_max", "power_rpm", "torque_max", "torque_rpm", "idle_speed",
    "redline", "engine_inertia", "engine_drag", "fuel_consumption", "fuel_capacity",
    "rear_end_ratio1", "rear_end_ratio2", "torque_balance", "fdiff_stiff", "rdiff_stiff",
    "cdiff_stiff", "trans_inertia", "trans_drag", "num_gears", "fsprings1", "rsprings1",
    "fsprings2", "rsprings2", "fbump1", "rbump1", "fbump2", "rbump2", "frebound1", "rrebound1",
    "frebound2", "rrebound2", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "reverse_gear",
    "ftire_grip", "rtire_grip", "ftire_stiff", "rtire_stiff", "fsway1", "rsway1", "fsway2",
    "rsway2", "fcamber1", "rcamber1", "fcamber2", "rcamber2", "ftoe1", "rtoe1", "ftoe2", "rtoe2",
    "caster", "anti_dive", "anti_squat", "fbump_camber", "rbump_camber", "fbump_toe", "rbump_toe",
    "fcompliance_steer", "rcompliance_steer", "fcompliance_camber", "rcompliance_camber",
    "cm_height", "wheel_lock", "ftire", "rtire", "fbrake1", "rbrake1", "fbrake2", "rbrake2",
    "rolling_resistance", "rolling_friction", "frontal_area", "drag_coefficient", "cp_height",
    "cp_long", "lat_drag", "vert_drag", "front_lift", "rear_lift", "fspoiler1", "rspoiler1",
    "fspoiler2", "rspoiler2", "fspoiler_drag", "rspoiler_drag",
};

// ---- Derived from the tables above ----

// The record offset of the word stretch `name` (a key word or a tire word);
// fails to compile for any other name.
consteval std::uint32_t word_offset(std::string_view name)
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.name == name && (stretch.kind == stretch_kind::key_word || stretch.kind == stretch_kind::tire_word))
            return stretch.offset;
    throw "no record word of that name";
}

// One key as the parser and the checks see it. For a record word, `offset`
// is the word the value goes to; for a tire text, the first of the three
// tire words its size converts into.
struct car_key {
    std::string_view name;
    key_target target;
    std::uint32_t offset;
    param_type type;
    std::string_view unit; // as the manuals give it (see record_stretch)
    std::string_view meaning;
    plausible_range plausible;
};

consteval car_key key_named(std::string_view name)
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && stretch.name == name)
            return {name, key_target::record_word, stretch.offset, stretch.type, stretch.unit, stretch.meaning,
                    stretch.plausible};
    for (const tire_key& tire : TIRE_KEYS)
        if (tire.name == name)
            return {name, tire.target, word_offset(tire.width_word), PARAM_STRING, tire.unit, tire.meaning, {}};
    throw "no key of that name";
}

// The keys in parameter-table order.
inline constexpr std::array<car_key, KEY_COUNT> CAR_KEYS = []() consteval {
    std::array<car_key, KEY_COUNT> keys{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        keys[i] = key_named(PARAM_ORDER[i]);
    return keys;
}();

// The record offset of the key `name`'s word; fails to compile for a name
// that is not a record key.
consteval std::uint32_t key_offset(std::string_view name)
{
    car_key key = key_named(name);
    if (key.target != key_target::record_word)
        throw "not a record key";
    return key.offset;
}

inline constexpr std::uint32_t FTIRE_WIDTH = word_offset("ftire_width");
inline constexpr std::uint32_t RTIRE_WIDTH = word_offset("rtire_width");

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

// ---- Static checks of the tables above ----

namespace car_layout_check {

consteval bool key_name_well_formed(std::string_view name)
{
    if (name.empty() || name.size() >= KEY_LEN)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

consteval bool names_well_formed()
{
    for (const car_key& key : CAR_KEYS)
        if (!key_name_well_formed(key.name))
            return false;
    return true;
}

// Keys, record fields and tire keys: no two may match the same word.
consteval bool names_unique_ignoring_case()
{
    std::array<std::string_view, RECORD_LAYOUT.size() + TIRE_KEYS.size()> names{};
    std::size_t count = 0;
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind != stretch_kind::group)
            names[count++] = stretch.name;
    for (const tire_key& tire : TIRE_KEYS)
        names[count++] = tire.name;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (equal_ignoring_case(names[i], names[j]))
                return false;
    return true;
}

// The layout runs front to back without gaps or overlaps: groups and
// reserved stretches tile the record, and the words after each group tile
// that group, one word each, on word boundaries.
consteval bool layout_tiles_the_record()
{
    std::uint32_t at = 0;        // where the next stretch must start
    std::uint32_t group_end = 0; // end of the group being filled, or `at` outside one
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        if (stretch.offset != at || stretch.size == 0 || stretch.size % WORD_SIZE != 0)
            return false;
        if (stretch.kind == stretch_kind::group) {
            if (at != group_end)
                return false; // a group inside a group
            group_end = at + stretch.size;
            continue;
        }
        bool word = stretch.kind == stretch_kind::key_word || stretch.kind == stretch_kind::tire_word;
        if (word != (at < group_end) || (word && stretch.size != WORD_SIZE))
            return false; // words belong to groups, reserved stretches do not
        at += stretch.size;
        if (!word)
            group_end = at;
    }
    return at == RECORD_SIZE && group_end == RECORD_SIZE;
}

// Every key of the layout and every tire key appears in PARAM_ORDER once.
consteval bool param_order_holds_every_key_once()
{
    std::size_t keys = TIRE_KEYS.size();
    for (const record_stretch& stretch : RECORD_LAYOUT)
        keys += stretch.kind == stretch_kind::key_word;
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        for (std::size_t j = i + 1; j < KEY_COUNT; ++j)
            if (PARAM_ORDER[i] == PARAM_ORDER[j])
                return false;
    return keys == KEY_COUNT;
}

// A tire size is three consecutive tire words: width, aspect ratio, rim.
consteval bool tire_words_follow_their_keys()
{
    for (const tire_key& tire : TIRE_KEYS) {
        std::string_view prefix = tire.name;
        std::uint32_t width = word_offset(tire.width_word);
        for (const record_stretch& stretch : RECORD_LAYOUT)
            if (stretch.kind == stretch_kind::tire_word && stretch.name.substr(0, prefix.size()) == prefix &&
                (stretch.offset < width || stretch.offset >= width + 3 * WORD_SIZE))
                return false;
    }
    return word_offset("ftire_aspect") == FTIRE_WIDTH + 4 && word_offset("ftire_rim") == FTIRE_WIDTH + 8 &&
           word_offset("rtire_aspect") == RTIRE_WIDTH + 4 && word_offset("rtire_rim") == RTIRE_WIDTH + 8;
}

consteval int count_type(param_type type)
{
    int count = 0;
    for (const car_key& key : CAR_KEYS)
        count += key.type == type;
    return count;
}

// Only floats default to anything but zero: an integer word holds its
// default's bit pattern as a float would not.
consteval bool defaults_are_plain()
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.default_value != 0 && (stretch.kind != stretch_kind::key_word || stretch.type != PARAM_FLOAT))
            return false;
    return true;
}

static_assert(names_well_formed(), "key names are lower-case words shorter than KEY_LEN");
static_assert(names_unique_ignoring_case(), "two names would match the same word");
static_assert(layout_tiles_the_record(), "the layout must cover the 552 bytes once, front to back");
static_assert(param_order_holds_every_key_once(), "the parameter table lists every key exactly once");
static_assert(tire_words_follow_their_keys());
static_assert(count_type(PARAM_FLOAT) == 101 && count_type(PARAM_INT) == 1 && count_type(PARAM_STRING) == 2 &&
                  count_type(PARAM_FLAG) == 0,
              "101 float keys, num_gears, and the two tire texts");
static_assert(defaults_are_plain());

// The manuals list every key with its unit and meaning.
consteval bool keys_documented()
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && (stretch.unit.empty() || stretch.meaning.empty()))
            return false;
    for (const tire_key& tire : TIRE_KEYS)
        if (tire.unit.empty() || tire.meaning.empty())
            return false;
    return true;
}
static_assert(keys_documented(), "every key needs a unit and a meaning");

// A range is a float key's, low below high; a key documented only as
// "number" has none, and a share's is 0 to 1.
consteval bool ranges_well_formed()
{
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        const plausible_range& range = stretch.plausible;
        if (!range.given)
            continue;
        if (stretch.kind != stretch_kind::key_word || stretch.type != PARAM_FLOAT || !(range.low < range.high) ||
            stretch.unit == "number")
            return false;
    }
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.unit.starts_with("share") &&
            !(stretch.plausible.given && stretch.plausible.low == 0 && stretch.plausible.high == 1))
            return false;
    return true;
}
static_assert(ranges_well_formed());
static_assert(key_offset("num_gears") == 264 && key_offset("fsprings2") - key_offset("fsprings1") == 48);

} // namespace car_layout_check
