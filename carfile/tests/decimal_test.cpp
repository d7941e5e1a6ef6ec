// The definition format's number grammar and its rounding.
#include "decimal.h"

#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

constexpr std::uint32_t POS_INF = 0x7F800000;
constexpr std::uint32_t NEG_INF = 0xFF800000;
constexpr std::uint32_t NEG_ZERO = 0x80000000;

struct float_case {
    std::string text;
    std::uint32_t expected_bits;
};

TEST(DecimalToFloat, FollowsTheFormatsGrammar)
{
    const float_case cases[] = {
        {"1500\n", 0x44BB8000},     // 1500
        {"1,500", 0x3F800000},      // a comma ends the number: 1
        {"1.5e3", 0x44BB8000},      {"1.5d3", 0x44BB8000}, {"1.5D+3", 0x44BB8000}, {"15000E-1", 0x44BB8000},
        {".5", 0x3F000000},         {"5.", 0x40A00000},    {"-2", 0xC0000000},     {"+2", 0x40000000},
        {" \t\r\n\v\f-2.5kg", 0xC0200000},
        {"2d-1", 0x3E4CCCCD},       // 0.2
        {"1e", 0x3F800000},         {"1e+", 0x3F800000},   {"1ex", 0x3F800000},    {"1d", 0x3F800000},
        {"-0", NEG_ZERO},           {"-0.000e5", NEG_ZERO},
        // Not numbers in this format, whatever the C library says.
        {"", 0},                    {".", 0},              {"-", 0},               {"kg", 0},
        {"- 5", 0},                 {"inf", 0},            {"-infinity", 0},       {"nan", 0},
        {"0x1p4", 0},               {"1 500", 0x3F800000},
    };
    for (const float_case& c : cases) {
        EXPECT_EQ(bits(decimal_to_float(c.text)), c.expected_bits) << '"' << c.text << '"';
        EXPECT_EQ(bits(decimal_to_float(c.text.c_str())), c.expected_bits) << '"' << c.text << "\" zero-terminated";
    }
}

TEST(DecimalToFloat, RoundsToNearestThroughTheDouble)
{
    const float_case cases[] = {
        {"0.1", 0x3DCCCCCD},
        {"3.4028235e38", 0x7F7FFFFF}, // FLT_MAX
        {"3.40282356779733e38", 0x7F7FFFFF},
        // Exactly halfway between FLT_MAX and 2^128: ties to even, 2^128.
        {"340282356779733661637539395458142568448", POS_INF},
        {"1e39", POS_INF},
        {"-1e39", NEG_INF},
        {"1e400", POS_INF},
        {"1e99999999999999999999", POS_INF},
        {"1e-400", 0},
        {"-1e-400", NEG_ZERO},
        {"1e-99999999999999999999", 0},
        {"1e-45", 0x00000001}, // smallest subnormal
        {"7e-46", 0},          // under half of it
        {"7.1e-46", 0x00000001},
        // Halfway between the floats 1+2^-23 and 1+2^-22, less 1e-26: the
        // nearest double is the halfway point itself, which then ties to
        // the even float. A direct conversion would round down (see the
        // tire number test).
        {"1.00000017881393432617187499", 0x3F800002},
        // Digits far beyond any double's precision.
        {"0." + std::string(300, '0') + "1e301", 0x3F800000},
        {"1" + std::string(899, '0') + "e-899", 0x3F800000},
    };
    for (const float_case& c : cases) {
        EXPECT_EQ(bits(decimal_to_float(c.text)), c.expected_bits) << '"' << c.text << '"';
        EXPECT_EQ(bits(decimal_to_float(c.text.c_str())), c.expected_bits) << '"' << c.text << "\" zero-terminated";
    }
}

TEST(DecimalToDouble, KeepsTheEffectOfDigitsPastEightHundred)
{
    // 1 + 2^-53, halfway between 1 and the next double: ties to even (1.0)
    // unless a digit far behind says it lies above the halfway point.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(decimal_to_double(halfway), 1.0);
    EXPECT_EQ(decimal_to_double(halfway + std::string(800, '0')), 1.0);
    EXPECT_EQ(decimal_to_double(halfway + std::string(800, '0') + "1"), 1.0000000000000002);
    EXPECT_EQ(decimal_to_double("-" + halfway + std::string(900, '0') + "1"), -1.0000000000000002);
}

TEST(DecimalToDouble, AgreesWithTheCLibraryOnEveryPlainDecimal)
{
    // Random decimals of up to 25 digits around every scale, through the
    // plain path, the exact fast path and the general one; strtod serves as
    // the reference on text that both grammars read the same way.
    std::mt19937_64 random(1500);
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        if (random() % 2)
            text.push_back('-');
        int digits = 1 + static_cast<int>(random() % 25);
        int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Half with an exponent, half plain, which is the way most numbers
        // of a definition take.
        if (random() % 2) {
            text.push_back('e');
            text.append(std::to_string(static_cast<int>(random() % 90) - 45));
        }
        double reference = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(decimal_to_double(text), reference) << text;
        if (std::fabs(reference) <= std::numeric_limits<float>::max()) { // else the cast is undefined
            ASSERT_EQ(bits(decimal_to_float(text)), bits(static_cast<float>(reference))) << text;
            ASSERT_EQ(bits(decimal_to_float(text.c_str())), bits(static_cast<float>(reference))) << text;
        }
        std::size_t pos = 0;
        float tire = 0;
        ASSERT_TRUE(scan_float(text, pos, tire));
        ASSERT_EQ(bits(tire), bits(std::strtof(text.c_str(), nullptr))) << text;
    }
}

TEST(DecimalLength, SaysWhereTheNumberEnds)
{
    const struct {
        std::string text;
        std::size_t decimal, integer;
    } cases[] = {
        {"1500\n", 4, 4},     {"  -1.5e3 kg", 8, 4}, {"1,500", 1, 1},  {"1.5d3", 5, 1},
        {"1e", 1, 1},         {"1e+x", 1, 1},        {".5", 2, 0},     {"5.", 2, 1},
        {"", 0, 0},           {".", 0, 0},           {"- 5", 0, 0},    {"kg", 0, 0},
        {"+", 0, 0},          {"15OO", 2, 2},        {"0x10", 1, 1},   {"\t7", 2, 2},
        {"12345678901234567890.5", 22, 20},          {"-0.000001e-3x", 12, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimal_length(c.text), c.decimal) << '"' << c.text << '"';
        // The conversions tell the same in the pass that reads the value.
        std::size_t length = 99;
        EXPECT_EQ(decimal_to_float(c.text, length), decimal_to_float(c.text)) << c.text;
        EXPECT_EQ(length, c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(decimal_to_int32(c.text, length), decimal_to_int32(c.text)) << c.text;
        EXPECT_EQ(length, c.integer) << '"' << c.text << '"';
    }
}

TEST(DecimalToInt32, WrapsModulo2To32)
{
    const struct {
        std::string text;
        std::int32_t expected;
    } cases[] = {
        {"5\n", 5},          {"5.7", 5},      {"+6", 6},   {"-2", -2},       {"  7x", 7},  {"gears", 0},
        {"", 0},             {"- 5", 0},      {"0x10", 0}, {"1e3", 1},       {"-0", 0},
        {"2147483647", 2147483647},           {"2147483648", -2147483647 - 1},
        {"-2147483649", 2147483647},          {"4294967296", 0},             {"4294967301", 5},
        {"99999999999999999999", 1661992959}, // 10^20 - 1 mod 2^32, as int32
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimal_to_int32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ScanFloat, ReadsOneTireNumberStraightToFloat)
{
    const struct {
        std::string text;
        bool read;
        std::uint32_t expected_bits;
        std::size_t end;
    } cases[] = {
        {"225/", true, 0x43610000, 3},
        {"  -1.5e2x", true, 0xC3160000, 8},
        {"16.5", true, 0x41840000, 4},
        {".5", true, 0x3F000000, 2},
        {"1.5d3", true, 0x3FC00000, 3}, // d is no exponent letter here
        {"1e", true, 0x3F800000, 1},
        {"0x10", true, 0, 1},
        {"1e39", true, POS_INF, 4},
        {"1e-50", true, 0, 5},
        // Rounded once, directly: the float below the halfway point.
        {"1.00000017881393432617187499", true, 0x3F800001, 28},
        {"", false, 0, 0},
        {" \n", false, 0, 0},
        {".", false, 0, 0},
        {"+", false, 0, 0},
        {"R16", false, 0, 0},
        {"inf", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::size_t pos = 0;
        float value = -1;
        ASSERT_EQ(scan_float(c.text, pos, value), c.read) << '"' << c.text << '"';
        if (c.read) {
            EXPECT_EQ(bits(value), c.expected_bits) << '"' << c.text << '"';
            EXPECT_EQ(pos, c.end) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(pos, 0u) << '"' << c.text << '"';
        }
    }
}

} // namespace
