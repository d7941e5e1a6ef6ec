// The parameter table and the line parser: how a stored definition line
// becomes a value in the car record.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "car_file.h"
#include "car_layout.h"
#include "line_store.h"
#include "tire_size.h"

// One key of the compile under way: where its value goes and how the value
// text is converted (a param_type). The name is in lower case, as every key
// is. A PARAM_STRING target is always a tire_text, so it holds TIRE_TEXT_LEN
// bytes.
struct param_desc {
    const char* name;
    void* target;
    std::int32_t type;
};

// The keys in CAR_KEYS order, then an all-zero entry that ends the table.
using param_table = std::array<param_desc, KEY_COUNT + 1>;

// Points every key at its target in this compile's record and tire texts.
// The table is only valid while those three live.
void build_param_table(param_table& table, car_record& record, tire_text& ftire, tire_text& rtire);

// Where the parts of a line lie, as positions in it: the first word is the
// key, and the value is what follows the first run of spaces found at or
// after position k, k being the key's length (counted from the line's start,
// not from the key's, which matters for indented lines).
struct line_split {
    std::size_t key_start;
    std::size_t key_end;
    std::size_t space;       // the separating space; npos when there is none
    std::size_t value_start; // past the spaces; npos when there is no space
};

// Splits `line` by the rules above. False when it has no word (the key is
// then empty) or no such space.
bool split_line(std::string_view line, line_split& split);

// Splits `line` as split_line does and looks up its key: the index in
// CAR_KEYS of the key the line sets, or -1 when it sets none (no word, no
// separating space, or no key of that name). The line that parse_line
// applies, for tools that apply or find lines themselves.
int line_key(std::string_view line, line_split& split);

// A text's stored lines applied to a record as rigsmith applies them, and
// which keys some line sets: for tools that show what a text stores.
struct applied_lines {
    car_record record;
    tire_text ftire{};
    tire_text rtire{};
    std::array<bool, KEY_COUNT> set{};
};
void apply_lines(const line_store& store, applied_lines& applied);

// Converts a value text by the entry's type and stores it at the entry's
// target: the last step of parse_line, for tools that split and look up a
// line themselves to say more about it. Returns how much of the text was
// read: the number, white space before it included (0 when there was
// none), or the characters of a tire text kept.
std::size_t store_value(const param_desc& entry, std::string_view value);

// Stores a float key's number at the entry's target, as store_value does
// once it has read the number: for the quick paths, which read it first.
inline void store_float(const param_desc& entry, float number)
{
    std::memcpy(entry.target, &number, sizeof number);
}

// Where a stored line of the commonest shape has its parts: it starts with
// a key that takes a float, a space follows the key, and the value follows
// that run of spaces up to the line's zero byte. split_line finds the same
// key, space and value in such a line; the tools' quick paths take these
// lines without measuring them first, and every other line the general way.
struct plain_line {
    int key;                 // index in CAR_KEYS
    std::size_t key_end;     // the key is [0, key_end)
    std::size_t value_start; // past the spaces
};

// False, with `line` unset, when the stored line is not of that shape.
bool read_plain_line(const std::array<char, LINE_LEN>& slot, plain_line& line);

// Applies one stored line, a zero-terminated text, split as above. Keys
// match ignoring ASCII case. False, with nothing stored, when the line has
// no word, no separating space, or a key that no entry names. `table` is a
// table made by build_param_table, whose entries are in CAR_KEYS order.
bool parse_line(const param_desc* table, const char* line);

// Applies the stored lines in order. At the first that fails, writes
// "rigsmith: line N: can't parse TEXT" to `report` and returns false; N
// counts stored lines from 1, and TEXT is the stored line with its LF.
bool parse_all_lines(const param_desc* table, const line_store& store, std::FILE* report);
