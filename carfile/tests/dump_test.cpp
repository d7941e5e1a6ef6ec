// Dumping a record and compiling the text back, in process.
#include "dump.h"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "car_layout.h"
#include "compile.h"
#include "temp_stream.h"

namespace {

// Returns the record as CAR_FILE_SIZE file bytes, so the tests call two records equal exactly when
// their encoded files match.
std::array<unsigned char, CAR_FILE_SIZE> bytes_of(const car_record& record)
{
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    return bytes;
}

// What rigsmith makes of a definition text, or nothing when it fails.
std::optional<std::array<unsigned char, CAR_FILE_SIZE>> compile(const std::string& text)
{
    temp_stream in(text);
    temp_stream report;
    // One store is shared by every call; each read_definition_lines call refills it before
    // compile_lines reads it.
    static line_store store;
    car_record record;
    // The short-circuit keeps compile_lines from running on a store whose read failed; the
    // report's messages are dropped, since only success and the bytes matter here.
    if (!read_definition_lines(in.get(), "dump.txt", store, report.get()) || !compile_lines(store, record, report.get()))
        return std::nullopt;
    return bytes_of(record);
}

car_record default_record()
{
    car_record record;
    // reset_car_record fills every default value, so round 0 of the round trip checks the record a
    // fresh compile starts from.
    reset_car_record(record);
    return record;
}

float random_float(std::mt19937& random)
{
    // Takes 32 random bits as a float and redraws only on NaN, so infinities, zeros and denormals
    // all stay possible.
    for (;;) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(value))
            return value;
    }
}

// Tire numbers: mostly sizes a car could have, sometimes any bit pattern
// (which often needs too many characters to fit a tire text).
float random_tire_number(std::mt19937& random)
{
    // The 32-bit outputs split evenly over four cases; case 2 gives halves such as 312 / 2 = 156
    // or 113 / 2 = 56.5.
    switch (random() % 4) {
    case 0:
        return random_float(random);
    case 1:
        return static_cast<float>(random() % 400);
    case 2:
        return static_cast<float>(random() % 400) / 2.0f;
    default:
        // The mask clears bits 30 and 23, so the exponent field is at most 126 and the magnitude
        // stays below 1, never infinite or NaN.
        return std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xBF7FFFFFu); // no huge exponents
    }
}

TEST(DumpDefinition, CompilesBackToTheSameBytes)
{
    // A fixed seed makes all 3000 records the same on every run, so a failing text can be
    // reproduced.
    std::mt19937 random(572);
    int round_trips = 0;
    for (int i = 0; i < 3000; ++i) {
        // Later rounds start from all-zero words and set only tire words, float keys and
        // num_gears, so reserved words stay zero and no NaN is written; only an overlong tire text
        // can be refused.
        car_record record = i == 0 ? default_record() : car_record{};
        if (i != 0) {
            record.word.fill(0);
            for (const record_stretch& word : RECORD_LAYOUT) {
                if (word.kind == stretch_kind::tire_word)
                    set_record_float(record, word.offset, random_tire_number(random));
                else if (word.kind == stretch_kind::key_word && word.type == PARAM_FLOAT)
                    set_record_float(record, word.offset, random_float(random));
            }
            // num_gears is an integer key, so it gets raw random bits rather than a float.
            record_word(record, key_offset("num_gears")) = static_cast<std::uint32_t>(random());
        }
        std::string text;
        std::string problem;
        if (!dump_definition(record, text, problem)) {
            // Only a tire size too long for its text may stop a dump here.
            ASSERT_NE(problem.find("tire size"), std::string::npos) << problem;
            ASSERT_NE(problem.find("needs more than 31 characters"), std::string::npos) << problem;
            continue;
        }
        // Equal bytes need every float to read back bit for bit from its dumped text.
        auto compiled = compile(text);
        ASSERT_TRUE(compiled.has_value()) << text;
        ASSERT_EQ(*compiled, bytes_of(record)) << text;
        ++round_trips;
    }
    // The seed must exercise the round trip, not only the refusal.
    EXPECT_GT(round_trips, 1000);
}

TEST(DumpDefinition, RefusesWhatNoTextCanReproduce)
{
    static const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        void (*spoil)(car_record&);
        std::string problem;
    } cases[] = {
        {"first reserved word", [](car_record& r) { record_word(r, 96) = 1; },
         "reserved word at file offset 116 is not zero"},
        {"last reserved word", [](car_record& r) { r.word[RECORD_WORDS - 1] = 0x80000000u; },
         "reserved word at file offset 568 is not zero"},
        {"NaN in a key", [](car_record& r) { set_record_float(r, key_offset("drag_coefficient"), nan); },
         "drag_coefficient is not a number (NaN), which no definition can give"},
        {"NaN in a tire size", [](car_record& r) { set_record_float(r, word_offset("rtire_rim"), -nan); },
         "rtire_rim is not a number (NaN), which no definition can give"},
        {"tire size too long",
         [](car_record& r) {
             // The tire text becomes "11754944e-45", "/", "-34028235e31", " R" and "1.2345678": 12
             // + 1 + 12 + 2 + 9 = 36 characters, past the 31 allowed.
             set_record_float(r, FTIRE_WIDTH, 1.1754944e-38f);
             set_record_float(r, word_offset("ftire_aspect"), -3.4028235e38f);
             set_record_float(r, word_offset("ftire_rim"), 1.2345678f);
         },
         "ftire size 11754944e-45/-34028235e31 R1.2345678 needs more than 31 characters"},
    };
    for (const auto& c : cases) {
        car_record record = default_record();
        c.spoil(record);
        std::string text;
        std::string problem;
        // Each case spoils one thing in a default record, so the message must name exactly that
        // fault and nothing else.
        EXPECT_FALSE(dump_definition(record, text, problem)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

TEST(DumpDefinition, FitsTheLongestTireSizeThatATextHolds)
{
    // 30 characters and the line end: exactly what a tire text keeps.
    car_record record = default_record();
    // 12 + "/" + 12 + 5 = 30 characters, one under the limit that the refusal test exceeds.
    set_record_float(record, FTIRE_WIDTH, 1.2345678e-20f);  // "12345678e-27", 12
    set_record_float(record, word_offset("ftire_aspect"), 1.2345678e-21f); // "12345678e-28", 12
    set_record_float(record, word_offset("ftire_rim"), 1.5f);              // " R1.5"
    std::string text;
    std::string problem;
    ASSERT_TRUE(dump_definition(record, text, problem)) << problem;
    EXPECT_NE(text.find("ftire               12345678e-27/12345678e-28 R1.5\n"), std::string::npos);
    // Equal bytes show that the compile keeps the 30-character tire text whole rather than cutting
    // it.
    EXPECT_EQ(compile(text), bytes_of(record));
}

} // namespace
