// Shortest texts that read back through each of rigsmith's conversions.
#include "float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "decimal.h"

namespace {

std::string text_of(float value, number_reader reader)
{
    number_text out;
    EXPECT_TRUE(shortest_text(value, reader, out)) << value;
    return out.data();
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The standard library's shortest text for `value` in scientific notation,
// or nothing where the library has no floating-point to_chars (libc++ 13,
// the WebAssembly build's).
template <class T> std::optional<std::string> library_shortest(T value)
{
    if constexpr (requires(char* p) { std::to_chars(p, p, value, std::chars_format::scientific); }) {
        char text[64];
        auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
        return std::string(text, end);
    } else {
        return std::nullopt;
    }
}

TEST(ShortestText, WritesReadableShortNumbers)
{
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* key;
        const char* tire;
    } cases[] = {
        {1500, "1500", "1500"},
        {0.1f, "0.1", "0.1"},
        {-3.54f, "-3.54", "-3.54"},
        {0, "0", "0"},
        {-0.0f, "-0", "-0"},
        {inf, "1e39", "1e39"},
        {-inf, "-1e39", "-1e39"},
        {max, "3.4028235e38", "34028235e31"},
        {tiny, "1e-45", "1e-45"},
        {-tiny, "-1e-45", "-1e-45"},
        {1e21f, "1e21", "1e21"},
        {1e20f, "100000000000000000000", "1e20"},
        {123456789.0f, "123456790", "123456790"},
        {0.00001f, "0.00001", "1e-5"},
        {0.000001f, "1e-6", "1e-6"},
        {0.00125f, "0.00125", "125e-5"},
        {1.0000001f, "1.0000001", "1.0000001"},
        {16.5f, "16.5", "16.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.value, number_reader::key), c.key) << c.value;
        EXPECT_EQ(text_of(c.value, number_reader::tire), c.tire) << c.value;
    }
    number_text out;
    EXPECT_FALSE(shortest_text(std::numeric_limits<float>::quiet_NaN(), number_reader::key, out));
    EXPECT_FALSE(shortest_text(-std::numeric_limits<float>::quiet_NaN(), number_reader::tire, out));
}

// Significant digits of a number text, exponent and sign aside.
int significant_digits(const std::string& text)
{
    std::string digits;
    for (char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9')
            digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return static_cast<int>(digits.size());
}

TEST(ShortestText, IsAsShortAsTheStandardLibrarysShortestAndReadsBack)
{
    // std::to_chars gives the shortest text that converts straight to the
    // float: the tire path must match its length exactly; the key path,
    // rounding through a double, may need one digit more.
    if (!library_shortest(1.0f))
        GTEST_SKIP() << "this standard library has no floating-point to_chars";
    std::mt19937 random(20261212);
    for (int i = 0; i < 200000; ++i) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(value) || std::isinf(value) || value == 0)
            continue;
        std::string reference = *library_shortest(value);
        int shortest = significant_digits(reference);

        std::string tire = text_of(value, number_reader::tire);
        std::size_t pos = 0;
        float read = 0;
        ASSERT_TRUE(scan_float(tire, pos, read)) << tire;
        ASSERT_EQ(bits(read), bits(value)) << tire;
        ASSERT_EQ(significant_digits(tire), shortest) << tire << " vs " << reference;

        std::string key = text_of(value, number_reader::key);
        ASSERT_EQ(bits(decimal_to_float(key)), bits(value)) << key;
        ASSERT_LE(significant_digits(key), shortest + 1) << key << " vs " << reference;
    }
}

} // namespace
