// Writes a definition text from a car record.
//
// The order comes from the record: keys in offset order, which runs body,
// engine, drivetrain, the two suspension sets, geometry, tires, brakes and
// aerodynamics, each group under a comment heading.
#include "dump.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "car_layout.h"
#include "float_text.h"

namespace {

struct key_group {
    const char* heading;
    std::int32_t end; // first record offset past the group
};

constexpr std::array<key_group, 9> GROUPS = {{
    {"Body and mass", 56},
    {"Engine", 96},
    {"Drivetrain and gears", 268},
    {"Suspension, set 1", 316},
    {"Suspension, set 2", 364},
    {"Geometry", 416},
    {"Tires", 456},
    {"Brakes", 472},
    {"Rolling resistance and aerodynamics", 536},
}};

consteval bool groups_hold_every_key()
{
    for (std::size_t i = 1; i < GROUPS.size(); ++i)
        if (GROUPS[i].end <= GROUPS[i - 1].end)
            return false;
    for (const car_key& key : CAR_KEYS)
        if (key.offset >= GROUPS.back().end)
            return false;
    return GROUPS[6].end - 40 == FTIRE_WIDTH; // the tire group starts at the tire sizes
}
static_assert(groups_hold_every_key());

// Keys start in this column, values after the widest key and a space.
constexpr std::size_t VALUE_COLUMN = 20;

void append_line(std::string& text, std::string_view key, const char* value)
{
    text.append(key);
    text.append(VALUE_COLUMN - std::min(key.size(), VALUE_COLUMN - 1), ' ');
    text.append(value);
    text.push_back('\n');
}

bool number(float value, number_reader reader, std::string_view field, number_text& out, std::string& problem)
{
    if (shortest_text(value, reader, out))
        return true;
    problem = std::string(field) + " is not a number (NaN), which no definition can give";
    return false;
}

// "W/A RR" from the three tire size fields starting at `width_offset`.
bool tire_size(const car_record& record, std::string_view key, std::int32_t width_offset, std::string& out,
               std::string& problem)
{
    static constexpr const char* parts[] = {"_width", "_aspect", "_rim"};
    std::array<number_text, 3> texts;
    for (std::size_t i = 0; i < 3; ++i)
        if (!number(record_float(record, width_offset + static_cast<std::int32_t>(4 * i)), number_reader::tire,
                    std::string(key) + parts[i], texts[i], problem))
            return false;
    out = std::string(texts[0].data()) + "/" + texts[1].data() + " R" + texts[2].data();
    // The value is read with its line end, and a tire text keeps 31 characters.
    if (out.size() + 1 > TIRE_TEXT_LEN - 1) {
        problem = std::string(key) + " size " + out + " needs more than " + std::to_string(TIRE_TEXT_LEN - 1) +
                  " characters";
        return false;
    }
    return true;
}

} // namespace

bool dump_definition(const car_record& record, std::string& text, std::string& problem)
{
    for (const unkeyed_field& field : UNKEYED_FIELDS) {
        if (field.name.rfind("reserved", 0) != 0)
            continue;
        for (std::int32_t at = field.offset; at < field.offset + field.width; at += 4)
            if (record.word[static_cast<std::size_t>(at) / WORD_SIZE] != 0) {
                char where[80];
                std::snprintf(where, sizeof where, "reserved word at file offset %d is not zero",
                              static_cast<int>(HEADER_SIZE) + at);
                problem = where;
                return false;
            }
    }

    std::array<const car_key*, KEY_COUNT> by_offset;
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        by_offset[i] = &CAR_KEYS[i];
    std::sort(by_offset.begin(), by_offset.end(),
              [](const car_key* a, const car_key* b) { return a->offset < b->offset; });

    text += "; Car definition written by rigdump. Compile with: rigsmith <this file> <car.cf>\n";
    std::int32_t group_start = 0;
    for (const key_group& group : GROUPS) {
        text += "\n; ---- ";
        text += group.heading;
        text += " ----\n";
        if (group_start == FTIRE_WIDTH) {
            std::string size;
            if (!tire_size(record, "ftire", FTIRE_WIDTH, size, problem))
                return false;
            append_line(text, "ftire", size.c_str());
            if (!tire_size(record, "rtire", RTIRE_WIDTH, size, problem))
                return false;
            append_line(text, "rtire", size.c_str());
        }
        for (const car_key* key : by_offset) {
            if (key->offset < group_start || key->offset >= group.end)
                continue;
            if (key->type == PARAM_INT) {
                char value[16];
                std::snprintf(value, sizeof value, "%" PRId32,
                              static_cast<std::int32_t>(record.word[static_cast<std::size_t>(key->offset) / WORD_SIZE]));
                append_line(text, key->name, value);
                continue;
            }
            number_text value;
            if (!number(record_float(record, key->offset), number_reader::key, key->name, value, problem))
                return false;
            append_line(text, key->name, value.data());
        }
        group_start = group.end;
    }
    return true;
}
