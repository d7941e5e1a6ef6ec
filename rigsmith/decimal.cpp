// Decimal scanners (see decimal.h for the grammar).
//
// The grammar is matched here, character by character. The matched number
// is then rewritten as plain significant digits and a decimal exponent, the
// one form that std::from_chars reads the same way on every host, and
// from_chars does the correctly rounded conversion.
#include "decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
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
};

constexpr long EXPONENT_CLAMP = 100000;

std::size_t skip_digits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && is_digit(text[pos]))
        ++pos;
    return pos;
}

bool match_decimal(std::string_view text, std::size_t pos, bool d_is_exponent, decimal_parts& parts)
{
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        parts.negative = text[pos++] == '-';
    std::size_t int_end = skip_digits(text, pos);
    parts.int_digits = text.substr(pos, int_end - pos);
    pos = int_end;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t frac_end = skip_digits(text, pos + 1);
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

// Converts matched parts to T, correctly rounded.
template <class T> T convert(const decimal_parts& parts)
{
    std::array<char, KEPT_DIGITS + 1 + 16> text;
    std::size_t length = 0;
    long exponent = parts.exponent - static_cast<long>(parts.frac_digits.size());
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
    T zero = parts.negative ? -T(0) : T(0);
    if (length == 0)
        return zero;
    if (sticky) {
        text[length++] = '1';
        --exponent;
    }
    exponent = std::clamp(exponent, -2 * EXPONENT_CLAMP, 2 * EXPONENT_CLAMP);
    int written = std::snprintf(&text[length], text.size() - length, "e%ld", exponent);
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + length + static_cast<std::size_t>(written), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Out of range either way; the position of the leading digit says
        // which way.
        bool huge = static_cast<long>(length) - 1 + exponent > 0;
        T magnitude = huge ? std::numeric_limits<T>::infinity() : T(0);
        value = magnitude;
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
    if (magnitude > float_max && !std::isnan(value)) {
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
