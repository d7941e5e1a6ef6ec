// Decimal scanners (see decimal.h for the grammar).
//
// The grammar is matched here, character by character. The matched number
// is then rewritten as plain significant digits and a decimal exponent, the
// one form that std::from_chars reads the same way on every host, and
// from_chars does the correctly rounded conversion.
#include "decimal.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "white_space.h"

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A matched number: its sign, the digits around the point, and the value of
// its exponent, clamped far beyond any finite double so that it cannot wrap.
struct decimal_parts {
    bool negative = false;
    std::string_view int_digits;
    std::string_view frac_digits;
    long exponent = 0;
    std::size_t end = 0;
    // The significant digits (leading zeros dropped) as read, the first 19
    // of them accumulated in `leading`, for the fast path.
    std::size_t significant = 0;
    std::uint64_t leading = 0;
};

constexpr long EXPONENT_CLAMP = 100000;

// Steps over digits from `pos`, counting and accumulating them in `parts`.
std::size_t take_digits(std::string_view text, std::size_t pos, decimal_parts& parts)
{
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        if (parts.significant == 0 && text[pos] == '0')
            continue;
        if (++parts.significant <= 19)
            parts.leading = parts.leading * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    }
    return pos;
}

bool match_decimal(std::string_view text, std::size_t pos, bool d_is_exponent, decimal_parts& parts)
{
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        parts.negative = text[pos++] == '-';
    std::size_t int_end = take_digits(text, pos, parts);
    parts.int_digits = text.substr(pos, int_end - pos);
    pos = int_end;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t frac_end = take_digits(text, pos + 1, parts);
        parts.frac_digits = text.substr(pos + 1, frac_end - pos - 1);
        if (!parts.int_digits.empty() || !parts.frac_digits.empty())
            pos = frac_end;
    }
    if (parts.int_digits.empty() && parts.frac_digits.empty())
        return false;
    if (pos < text.size()) {
        char letter = text[pos];
        bool is_exponent = letter == 'e' || letter == 'E' || (d_is_exponent && (letter == 'd' || letter == 'D'));
        std::size_t at = pos + 1;
        bool negative = false;
        if (is_exponent && at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        if (is_exponent && at < text.size() && is_digit(text[at])) {
            long value = 0;
            for (; at < text.size() && is_digit(text[at]); ++at)
                value = std::min(value * 10 + (text[at] - '0'), EXPONENT_CLAMP);
            parts.exponent = negative ? -value : value;
            pos = at;
        }
    }
    parts.end = pos;
    return true;
}

// Significant digits kept before the rest is folded into one sticky digit.
// A value halfway between two doubles has at most 767 significant digits,
// so a longer prefix plus "is anything nonzero after it" rounds the same.
constexpr std::size_t KEPT_DIGITS = 800;

// Writes "e" and the exponent behind the digits; returns the new length.
// By hand: this runs for every number of a definition, and printf would
// cost more than the conversion itself.
std::size_t append_exponent(char* text, std::size_t length, long exponent)
{
    text[length++] = 'e';
    if (exponent < 0) {
        text[length++] = '-';
        exponent = -exponent;
    }
    char reversed[12];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent != 0);
    while (count > 0)
        text[length++] = reversed[--count];
    return length;
}

// Clinger's fast path: when the digits and the power of ten are both exact
// in T, one multiplication or division is correctly rounded by IEEE
// arithmetic itself. Nearly every number in a definition takes it.
template <class T> struct exact_in;
template <> struct exact_in<double> {
    static constexpr std::uint64_t max_digits_value = std::uint64_t{1} << 53;
    static constexpr long max_power = 22;
};
template <> struct exact_in<float> {
    static constexpr std::uint64_t max_digits_value = std::uint64_t{1} << 24;
    static constexpr long max_power = 10;
};
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The path is only exact where arithmetic is done in the type itself.
constexpr bool ARITHMETIC_IN_TYPE = FLT_EVAL_METHOD == 0;

// Converts matched parts to T, correctly rounded.
template <class T> T convert(const decimal_parts& parts)
{
    std::uint64_t digits = parts.leading;
    std::size_t count = parts.significant;
    T zero = parts.negative ? -T(0) : T(0);
    if (count == 0)
        return zero;
    long scale = parts.exponent - static_cast<long>(parts.frac_digits.size());
    if (ARITHMETIC_IN_TYPE && count <= 19 && digits <= exact_in<T>::max_digits_value &&
        scale >= -exact_in<T>::max_power && scale <= exact_in<T>::max_power) {
        T value = static_cast<T>(digits);
        T power = static_cast<T>(POWERS_OF_TEN[scale < 0 ? -scale : scale]);
        value = scale < 0 ? value / power : value * power;
        return parts.negative ? -value : value;
    }

    // Otherwise plain digits and an exponent for from_chars.
    std::array<char, KEPT_DIGITS + 1 + 16> text;
    std::size_t length = 0;
    long exponent = scale;
    bool sticky = false;
    for (std::string_view run : {parts.int_digits, parts.frac_digits}) {
        for (char digit : run) {
            if (length == 0 && digit == '0')
                continue;
            if (length < KEPT_DIGITS)
                text[length++] = digit;
            else {
                sticky = sticky || digit != '0';
                ++exponent;
            }
        }
    }
    if (sticky) {
        text[length++] = '1';
        --exponent;
    }
    exponent = std::clamp(exponent, -2 * EXPONENT_CLAMP, 2 * EXPONENT_CLAMP);
    std::size_t digit_count = length;
    length = append_exponent(text.data(), length, exponent);
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + length, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Out of range either way; the position of the leading digit says
        // which way.
        bool huge = static_cast<long>(digit_count) - 1 + exponent > 0;
        value = huge ? std::numeric_limits<T>::infinity() : T(0);
    }
    return parts.negative ? -value : value;
}

// Narrowing by the IEEE rule, spelt out: a double beyond the float range is
// undefined for a plain cast in C++, and must round to FLT_MAX or infinity.
float nearest_float(double value)
{
    constexpr double float_max = std::numeric_limits<float>::max();
    // Halfway between FLT_MAX and 2^128; ties go to the even neighbour, 2^128.
    constexpr double overflow_edge = 0x1.ffffffp127;
    double magnitude = std::fabs(value);
    if (magnitude > float_max) { // false for a NaN, which this never gets
        float result = magnitude >= overflow_edge ? std::numeric_limits<float>::infinity()
                                                  : std::numeric_limits<float>::max();
        return std::signbit(value) ? -result : result;
    }
    return static_cast<float>(value);
}

} // namespace

double decimal_to_double(std::string_view text)
{
    decimal_parts parts;
    if (!match_decimal(text, 0, true, parts))
        return 0.0;
    return convert<double>(parts);
}

float decimal_to_float(std::string_view text) { return nearest_float(decimal_to_double(text)); }

std::int32_t decimal_to_int32(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::uint32_t value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos)
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

bool scan_float(std::string_view text, std::size_t& pos, float& value)
{
    decimal_parts parts;
    if (!match_decimal(text, pos, false, parts))
        return false;
    value = convert<float>(parts);
    pos = parts.end;
    return true;
}
