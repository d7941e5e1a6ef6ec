// Writes a definition text from a car record.
//
// The text follows the record layout front to back: each group under a
// comment heading, its keys in offset order, and each tire size where its
// first tire word lies.
#include "dump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "car_layout.h"
#include "float_text.h"
#include "tire_size.h"

namespace {

// Keys start in the first column, values after the widest key and a space.
constexpr std::size_t VALUE_COLUMN = 20;

void append_line(std::string& text, std::string_view key, std::string_view value)
{
    text.append(key);
    text.append(VALUE_COLUMN - std::min(key.size(), VALUE_COLUMN - 1), ' ');
    text.append(value);
    text.push_back('\n');
}

// No definition can set a reserved word, so one that is not zero cannot be
// reproduced.
bool reserved_words_are_zero(const car_record& record, std::string& problem)
{
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        if (stretch.kind != stretch_kind::reserved)
            continue;
        for (std::uint32_t at = stretch.offset; at < stretch.offset + stretch.size; at += WORD_SIZE)
            if (record_word(record, at) != 0) {
                problem = "reserved word at file offset " + std::to_string(HEADER_SIZE + at) + " is not zero";
                return false;
            }
    }
    return true;
}

bool number(float value, number_reader reader, std::string_view field, number_text& out, std::string& problem)
{
    if (shortest_text(value, reader, out))
        return true;
    problem = std::string(field) + " is not a number (NaN), which no definition can give";
    return false;
}

// "W/A RR" from the three tire words of `key`.
bool tire_size(const car_record& record, const car_key& key, std::string& out, std::string& problem)
{
    static constexpr const char* parts[] = {"_width", "_aspect", "_rim"};
    std::array<number_text, 3> texts;
    for (std::uint32_t i = 0; i < 3; ++i)
        if (!number(record_float(record, key.offset + i * WORD_SIZE), number_reader::tire,
                    std::string(key.name) + parts[i], texts[i], problem))
            return false;
    out = std::string(texts[0].data()) + "/" + texts[1].data() + " R" + texts[2].data();
    // The value is read with its line end, and a tire text keeps 31 characters.
    if (out.size() + 1 > TIRE_TEXT_LEN - 1) {
        problem = std::string(key.name) + " size " + out + " needs more than " + std::to_string(TIRE_TEXT_LEN - 1) +
                  " characters";
        return false;
    }
    return true;
}

bool append_key_word(const car_record& record, const record_stretch& word, std::string& text, std::string& problem)
{
    if (word.type == PARAM_INT) {
        char value[16];
        std::snprintf(value, sizeof value, "%" PRId32, static_cast<std::int32_t>(record_word(record, word.offset)));
        append_line(text, word.name, value);
        return true;
    }
    number_text value;
    if (!number(record_float(record, word.offset), number_reader::key, word.name, value, problem))
        return false;
    append_line(text, word.name, value.data());
    return true;
}

// A tire size is written once, where its first word lies.
bool append_tire_word(const car_record& record, const record_stretch& word, std::string& text, std::string& problem)
{
    for (const car_key& key : CAR_KEYS) {
        if (key.target == key_target::record_word || key.offset != word.offset)
            continue;
        std::string size;
        if (!tire_size(record, key, size, problem))
            return false;
        append_line(text, key.name, size);
    }
    return true;
}

bool append_stretch(const car_record& record, const record_stretch& stretch, std::string& text, std::string& problem)
{
    switch (stretch.kind) {
    case stretch_kind::group:
        text.append("\n; ---- ").append(stretch.name).append(" ----\n");
        return true;
    case stretch_kind::key_word:
        return append_key_word(record, stretch, text, problem);
    case stretch_kind::tire_word:
        return append_tire_word(record, stretch, text, problem);
    case stretch_kind::reserved:
        return true;
    }
    return true;
}

} // namespace

bool dump_definition(const car_record& record, std::string& text, std::string& problem)
{
    if (!reserved_words_are_zero(record, problem))
        return false;
    // The same on every system, where some users never open a console: the
    // way without one first, each way on a line of its own.
    text += "; Car definition written by rigdump. To compile it into a car file:\n"
            ";   without a console, drop it on compile.exe or open it on the workshop page;\n"
            ";   in a console, run: rigsmith <this file> <car.cf>\n";
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (!append_stretch(record, stretch, text, problem))
            return false;
    return true;
}

bool dump_car_file(std::span<const unsigned char> bytes, std::string& text, std::string& problem)
{
    if (bytes.size() != CAR_FILE_SIZE) {
        problem = "not a car file (a car file has exactly 572 bytes)";
        return false;
    }
    car_record record;
    if (!decode_car_file(bytes.first<CAR_FILE_SIZE>(), record)) {
        problem = "not a car file (its first 20 bytes are not the car file header)";
        return false;
    }
    if (!dump_definition(record, text, problem)) {
        problem += "; no definition text can reproduce it";
        return false;
    }
    return true;
}
