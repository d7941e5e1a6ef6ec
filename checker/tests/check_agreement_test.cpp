// The checker against rigsmith over many generated texts: an error exactly
// when the compile fails, on the line that rigsmith's message names; and
// against rigdump: a dumped record draws only warnings about its values.
#include <algorithm>
#include <bit>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "car_file.h"
#include "car_layout.h"
#include "check.h"
#include "check_oracles.h"
#include "compile.h"
#include "dump.h"
#include "temp_stream.h"

namespace {

// Picks by remainder, so a fixed seed gives the same texts on every run.
template <class T, std::size_t N> const T& pick(std::mt19937& random, const T (&choices)[N])
{
    return choices[random() % N];
}

const char* pick(std::mt19937& random, std::initializer_list<const char*> choices)
{
    return choices.begin()[random() % choices.size()];
}

// A line as people write them, mistakes included; with `may_fail` false,
// only those that still compile.
std::string generated_line(std::mt19937& random, bool may_fail)
{
    static const char* const GOOD_KEYS[] = {"mass", "MASS", "num_gears", "g1", "redline", "weight_distribution", "mx"};
    static const char* const GOOD_TIRES[] = {"ftire 225/50 R16", "rtire 1e39/50 R16", "rtire 0/50 R16 91V",
                                             "ftire  225/50R16"};
    static const char* const KEYS[] = {"mass",  "MASS",        "num_gears", "g1",         "g2",  "redline", "ftire",
                                       "rtire", "Ftire",       "weight_distribution",   "mx",  "redlin",  "ftire_width",
                                       "mass=", "#",           "x",         "reserved_a", "g7",  "wheelbase"};
    static const char* const INDENTS[] = {"", "", "", "", " ", "   ", "\t", "      ", "\t  "};
    static const char* const SEPARATORS[] = {" ", " ", " ", "  ", "\t", "", "=", " = ", "\t ", " \t"};
    static const char* const VALUES[] = {"1500",   "1,500",      "2,55",       "150kW", "15OO",       "1e40", "-1e-50",
                                         "6.9",    "4294967302", "0",          "-0",    "",           "heavy", "\"3\"",
                                         "1 500",  "1e 3",       "0x10",       ".5",    "1.5d3",      "53",   "0.53",
                                         "225/50 R16", "225/50 r16", "P225/50R16", "225 /50 R16", "225/45 ZR17",
                                         "0/50 R16", "1e39/50 R16", "225/50R16 91V", "225/50 R"};
    // Ignore comments silence warnings but never an error.
    static const char* const TAILS[] = {"", "", "", " ; note", " kg", " redline 7000", "\t", " ", ";x", ",5",
                                        " ; rigcheck: ignore trailing-text", "; rigcheck: ignore unknown-key, no-value, bad-tire"};
    // A lone CR ends no line, and an empty end glues the next generated line onto this one. So a
    // generated "line" is not always one line of the text.
    static const char* const ENDS[] = {"\n", "\n", "\n", "\r\n", "\r", ""};
    std::string line;
    // Here one line in six is a whole tire line. The rest are a good key, a blank, any value and
    // any tail.
    if (!may_fail) {
        if (random() % 6 == 0)
            return std::string(pick(random, GOOD_TIRES)) + pick(random, ENDS);
        line = std::string(pick(random, GOOD_KEYS)) + pick(random, {" ", "  ", "\t "}) + pick(random, VALUES);
        return line + pick(random, TAILS) + pick(random, ENDS);
    }
    // Each of cases 0 to 3 comes one time in twelve, and the default comes eight times in twelve.
    switch (random() % 12) {
    case 0:
        line = "; a comment";
        break;
    case 1:
        line = pick(random, INDENTS);
        break;
    case 2:
        // 240 to 539 spaces put the key on either side of the 254-character split, and indent it
        // by far more than its length.
        line = std::string(std::size_t(240 + random() % 300), ' ') + pick(random, KEYS) + " 1";
        break;
    case 3:
        // The index stays below 5, so one of the literal's first five bytes is put between "1" and
        // "2". It is built by count rather than from a C string, so a zero byte is kept too.
        line = std::string("mass 1") + std::string(1, "\0\x1A\r\x7F\xFF"[random() % 5]) + "2";
        break;
    default:
        line = std::string(pick(random, INDENTS)) + pick(random, KEYS) + pick(random, SEPARATORS) +
               pick(random, VALUES) + pick(random, TAILS);
    }
    return line + pick(random, ENDS);
}

std::string generated_text(std::mt19937& random)
{
    std::string text;
    if (random() % 40 == 0)
        text = "\xEF\xBB\xBF";
    // One text in twenty has 250 to 261 lines, around the limit of 256 definition lines. The
    // others have 0 to 15.
    std::size_t lines = random() % 20 == 0 ? 250 + random() % 12 : random() % 16;
    // This is chosen per text, so about half the texts are built only from lines meant to compile.
    bool may_fail = random() % 2 == 0;
    for (std::size_t i = 0; i < lines; ++i)
        text += generated_line(random, may_fail);
    // One text in ten sets no tire, one in ten only ftire, one in ten only rtire, and seven in ten
    // both.
    switch (random() % 10) {
    case 0:
        break;
    case 1:
        text += "ftire 225/50 R16\n";
        break;
    case 2:
        text += "rtire 245/40 R17\n";
        break;
    default:
        text += "ftire 225/50 R16\nrtire 245/40 R17\n";
    }
    // Mixing up the first eighth of the bytes breaks keys and line ends in ways no generator list
    // holds.
    if (random() % 10 == 0)
        std::shuffle(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.size() / 8), random);
    if (random() % 40 == 0) { // as a Windows editor saves "Unicode"
        std::string wide = "\xFF\xFE";
        // Each byte becomes a byte and a zero byte after the FF FE mark, the UTF-16 little-endian
        // layout.
        for (char c : text)
            wide += std::string{c, '\0'};
        text = wide;
    }
    return text;
}

TEST(CheckAgreement, AnErrorExactlyWhenRigsmithFailsAndWhereItSays)
{
    std::mt19937 random(12);
    temp_stream sink;
    static line_store store;
    int failing = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text = generated_text(random);
        testkit::rigsmith_outcome expected = testkit::outcome_of(text);
        // The oracle follows rigsmith's own steps; hold it to the real compile.
        car_record record;
        // compile_lines runs only when the text was read.
        bool compiles = read_definition_text(text, store) && compile_lines(store, record, sink.get());
        // The oracle is held to the real compile first, so that a failure further down points at
        // the checker.
        ASSERT_EQ(compiles, !expected.fails) << text;

        // Default options: no extra notes, nothing silenced.
        check_result found = check_definition(text, {});
        testkit::error_verdict errors = testkit::errors_in(found, expected.line);
        ASSERT_EQ(errors.any, expected.fails) << text;
        if (expected.fails) {
            ++failing;
            // The line is checked only for failing texts, where rigsmith names one.
            ASSERT_TRUE(errors.on_line) << "line " << expected.line << ":\n" << text;
        }
    }
    // Both verdicts are common, or the test would prove little.
    EXPECT_GT(failing, 1000);
    // Failing texts must be between a quarter and three quarters of the 4000.
    EXPECT_LT(failing, 3000);
}

TEST(CheckAgreement, ACarFileIsRefusedWholeWhereverRigsmithStops)
{
    car_record record;
    reset_car_record(record);
    std::array<unsigned char, CAR_FILE_SIZE> file;
    encode_car_file(record, file);
    const std::string car(file.begin(), file.end());
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "mass 1500\n";
    // rigsmith stops at the header's line; with lines enough after the
    // record, at the first line past what it holds.
    for (const std::string& text : {car, car.substr(0, 300), car + lines}) {
        testkit::rigsmith_outcome expected = testkit::outcome_of(text);
        ASSERT_TRUE(expected.fails);
        check_result found = check_definition(text, {});
        // A car file draws the car-file error alone, and nothing about its bytes read as lines.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].code, "car-file");
        testkit::error_verdict errors = testkit::errors_in(found, expected.line);
        EXPECT_TRUE(errors.any && errors.on_line) << text.size() << " bytes, rigsmith stops on line " << expected.line;
    }
}

// A tire width, aspect ratio or rim, at `offset`, that a real tire has.
float tame_tire_part(std::uint32_t offset, std::mt19937& random)
{
    const tire_part_range& range = tire_part_range_at(offset);
    // k = random() % 1000 gives least + (most − least)·k/1000, which never reaches most: with
    // least 10, most 20 and k 500, the result is 15.
    return range.least + (range.most - range.least) * static_cast<float>(random() % 1000) / 1000;
}

TEST(CheckAgreement, ADumpedRecordDrawsOnlyWarningsAboutItsValues)
{
    std::mt19937 random(2026);
    int plausible = 0;
    for (int i = 0; i < 600; ++i) {
        car_record record;
        reset_car_record(record);
        // One record in three is wild: raw random words instead of values in range.
        bool wild = i % 3 == 0;
        for (const record_stretch& stretch : RECORD_LAYOUT) {
            // Group and reserved stretches keep the values from reset_car_record.
            if (stretch.kind == stretch_kind::group || stretch.kind == stretch_kind::reserved)
                continue;
            std::uint32_t word = static_cast<std::uint32_t>(random());
            // (0..3999 + 1)/8 gives 0.125 to 500 in steps of 1/8.
            float tame = static_cast<float>(random() % 4000 + 1) / 8;
            // Inside the key's plausible range where it has one.
            const plausible_range& range = stretch.plausible;
            // tame/500 lies in (0, 1], which maps it into [low, high]. std::min keeps rounding
            // from going past high.
            if (range.given)
                tame = std::min(range.high, range.low + (range.high - range.low) * tame / 500);
            // Tame integers run from 1 to 7.
            if (stretch.type == PARAM_INT)
                word = wild ? word : static_cast<std::uint32_t>(random() % 7 + 1);
            else if (stretch.kind == stretch_kind::tire_word)
                word = std::bit_cast<std::uint32_t>(wild ? static_cast<float>(random() % 1000) / 4
                                                         : tame_tire_part(stretch.offset, random));
            else if (!wild)
                word = std::bit_cast<std::uint32_t>(tame);
            else if ((word & 0x7F800000u) == 0x7F800000u && (word & 0x007FFFFFu) != 0)
                word = 0xFF800000u; // no NaN: a dump refuses it
            // In a wild record, any float word other than NaN stays as drawn, infinities included,
            // since the dump has to accept it. A word with all exponent bits set and a nonzero
            // mantissa is a NaN, so it is replaced by negative infinity.
            record_word(record, stretch.offset) = word;
        }
        // The gear ratios fall by 0.5 from 4.0, and gears at or past num_gears are set to 0. With
        // num_gears 3 this gives 4.0, 3.5, 3.0, 0, 0, 0, 0.
        if (!wild) // forward gears falling from g1, none beyond the top one
            for (std::uint32_t g = 0; g < 7; ++g)
                set_record_float(record, key_offset("g1") + 4 * g,
                                 g < record_word(record, key_offset("num_gears")) ? 4.0f - 0.5f * static_cast<float>(g)
                                                                                  : 0.0f);
        std::string text;
        std::string problem;
        ASSERT_TRUE(dump_definition(record, text, problem)) << problem;
        check_result found = check_definition(text, {});
        // An empty text from wrong_in_dump_check means no diagnostic went beyond warnings about
        // values.
        ASSERT_EQ(testkit::wrong_in_dump_check(record, found), "") << text;
        plausible += testkit::plausible_and_finite(record);
    }
    // More than 200 of the 600 records must pass plausible_and_finite, so that records with
    // nothing to warn about are checked too.
    EXPECT_GT(plausible, 200);
}

} // namespace
