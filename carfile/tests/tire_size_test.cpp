// Tire sizes: "W/A RR" into three floats each, front then rear.
#include "tire_size.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "car_layout.h"
#include "temp_stream.h"

namespace {

// Each row gives a text, whether it reads, and the three numbers it should give. "225/50 R16 91V
// extra load" shows that text after the rim is ignored, and "2.25e2/5e1 R1.6E1" shows that
// exponents are read in either case.
TEST(ReadTireSize, MatchesWidthSlashAspectSpaceRRim)
{
    const struct {
        const char* text;
        bool read;
        float width, aspect, rim;
    } cases[] = {
        {"225/50 R16", true, 225, 50, 16},
        {"225/50R16", true, 225, 50, 16},
        {"225/ 50 R 16", true, 225, 50, 16},
        {"\t225/50\t\tR16\n", true, 225, 50, 16},
        {"225/50 R16.5", true, 225, 50, 16.5f},
        {"225/50 R16 91V extra load", true, 225, 50, 16},
        {"225/50 R16e", true, 225, 50, 16},
        {"2.25e2/5e1 R1.6E1", true, 225, 50, 16},
        {"-1/-2 R-3", true, -1, -2, -3},
        {"225 /50 R16", false, 0, 0, 0},  // nothing may stand before the slash
        {"225/50 r16", false, 0, 0, 0},   // R in upper case only
        {"P225/50R16", false, 0, 0, 0},
        {"0x10/50 R16", false, 0, 0, 0},  // no hexadecimal
        {"225/50 R", false, 0, 0, 0},
        {"225/50 16", false, 0, 0, 0},
        {"225", false, 0, 0, 0},
        {"225/", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"  \n", false, 0, 0, 0},
        {"inf/50 R16", false, 0, 0, 0},
        {"225d0/50 R16", false, 0, 0, 0}, // d is no exponent letter here
    };
    for (const auto& c : cases) {
        float width = 0, aspect = 0, rim = 0;
        // ASSERT stops at the first row that reads wrongly, and the quotes around the text in its
        // message show any leading or trailing white space.
        ASSERT_EQ(read_tire_size(c.text, width, aspect, rim), c.read) << '"' << c.text << '"';
        if (c.read) {
            // The floats are compared exactly: every expected number here is whole or a half,
            // which a float holds exactly.
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(aspect, c.aspect) << c.text;
            EXPECT_EQ(rim, c.rim) << c.text;
        }
    }
}

TEST(ReadTireSize, SaysWhereEachPartIsOrShouldBe)
{
    const struct {
        const char* text;
        tire_part missing;
        std::size_t at; // of the missing part; of the rim when none is
    } cases[] = {
        {" 225/ 50 R 16 91V", tire_part::none, 11},
        {"", tire_part::width, 0},
        {"  P225/50R16", tire_part::width, 2},
        {"225 /50 R16", tire_part::slash, 3},
        {"225/ x", tire_part::aspect, 5},
        {"225/50 r16", tire_part::letter_r, 7},
        {"225/45 ZR17", tire_part::letter_r, 7},
        {"225/50\tR", tire_part::rim, 8},
    };
    for (const auto& c : cases) {
        tire_reading reading;
        EXPECT_EQ(read_tire_size(std::string_view(c.text), reading), c.missing == tire_part::none) << c.text;
        EXPECT_EQ(reading.missing, c.missing) << c.text;
        // In " 225/ 50 R 16 91V" the R stands at 9 and the rim's number at 11, with the space
        // between them skipped, so a reading that succeeds is checked by where the rim starts.
        EXPECT_EQ(c.missing == tire_part::none ? reading.start[2] : reading.at, c.at) << c.text;
    }
    tire_reading reading;
    // A number's span covers everything that was scanned: "2.25e2" ends at 6 with its exponent
    // included, and the rim ends at the text's length, 13.
    ASSERT_TRUE(read_tire_size(std::string_view("2.25e2/50 R16"), reading));
    EXPECT_EQ(reading.start[0], 0u);
    EXPECT_EQ(reading.end[0], 6u);
    EXPECT_EQ(reading.end[2], 13u);
}

// Copies at most 31 characters into a zeroed array, so the last byte stays zero and a longer text
// is cut short.
tire_text text_of(const char* s)
{
    tire_text t{};
    std::strncpy(t.data(), s, TIRE_TEXT_LEN - 1);
    return t;
}

TEST(ConvertTireSizes, FillsSixFieldsOrReportsTheFirstBadText)
{
    const struct {
        const char* front;
        const char* rear;
        bool ok;
        const char* report;
    } cases[] = {
        {"235/40 R18\n", "265/35 R18\n", true, ""},
        {"", "265/35 R18\n", false, "rigsmith: bad ftire ()\n"},
        {"235/40 R18\n", "", false, "rigsmith: bad rtire ()\n"},
        {"wide\n", "narrow\n", false, "rigsmith: bad ftire (wide\n)\n"},
        {"235/40 R18", "265/35 r18", false, "rigsmith: bad rtire (265/35 r18)\n"},
    };
    for (const auto& c : cases) {
        car_record record;
        reset_car_record(record);
        temp_stream report;
        // The front text is converted first, so when both texts are bad only ftire is reported.
        // The text is printed as given, with its newline inside the parentheses.
        EXPECT_EQ(convert_tire_sizes(record, text_of(c.front), text_of(c.rear), report.get()), c.ok) << c.front;
        EXPECT_EQ(report.text(), c.report) << c.front;
        if (c.ok) {
            // The tire words, file offsets 436 to 459 less the header.
            const std::pair<std::uint32_t, float> fields[] = {{416, 235}, {420, 40}, {424, 18},
                                                              {428, 265}, {432, 35}, {436, 18}};
            // The front width, aspect and rim lie 4 bytes apart from 416, as convert_one writes
            // them at the key's offset, +4 and +8; the rear words follow from 428.
            for (auto [offset, value] : fields)
                EXPECT_EQ(record_float(record, offset), value) << offset;
        }
    }
}

} // namespace
