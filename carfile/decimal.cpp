// Decimal scanners (see decimal.h for the grammar).
//
// The grammar is matched here, character by character. The matched number
// is then rewritten as plain significant digits and a decimal exponent, the
// one form that std::from_chars reads the same way on every host, and
// from_chars (or strtod, where the library lacks it) rounds it correctly.
#include "decimal.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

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
    // The count of significant digits (leading zeros dropped) and, while
    // there are at most 19 of them, their value, for the fast path.
    std::size_t significant = 0;
    std::uint64_t leading = 0;
};

constexpr long EXPONENT_CLAMP = 100000;

// The end of a zero-terminated text, for the scanners below that take an
// `End`: every position is before it, so no loop tests for it. None needs
// to, as the zero byte itself stops each of them: it is no white space,
// sign, digit, point or exponent letter.
struct zero_byte_end {};
constexpr bool operator<(const char*, zero_byte_end) { return true; }

// Steps over the white space and the sign that may stand before a number.
template <class End> const char* skip_to_digits(const char* p, End end, bool& negative)
{
    while (p < end && is_white(*p))
        ++p;
    negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    return p;
}

// Steps over the digits from `p`, adding them to the count of significant
// digits (leading zeros are not counted) and to their value, which wraps
// past 19 digits, when it is never used. Returns where the digits end.
inline const char* take_digits(const char* p, const char* end, std::size_t& significant, std::uint64_t& value)
{
    if (significant == 0)
        while (p < end && *p == '0')
            ++p;
    const char* const first = p;
    for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
        value = value * 10 + digit;
    significant += static_cast<std::size_t>(p - first);
    return p;
}

// The parts are gathered in locals and stored once: a character read may
// alias anything, so updates through `parts` would be stored and loaded
// again for every digit.
bool match_decimal(std::string_view text, std::size_t pos, bool d_is_exponent, decimal_parts& parts)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    bool negative;
    const char* p = skip_to_digits(begin + pos, end, negative);
    std::size_t significant = 0;
    std::uint64_t leading = 0;
    const char* const int_start = p;
    p = take_digits(p, end, significant, leading);
    std::string_view int_digits(int_start, static_cast<std::size_t>(p - int_start));
    std::string_view frac_digits;
    if (p < end && *p == '.') {
        const char* const frac_start = p + 1;
        const char* const frac_end = take_digits(frac_start, end, significant, leading);
        frac_digits = std::string_view(frac_start, static_cast<std::size_t>(frac_end - frac_start));
        if (!int_digits.empty() || !frac_digits.empty())
            p = frac_end;
    }
    if (int_digits.empty() && frac_digits.empty())
        return false;
    long exponent = 0;
    if (p < end) {
        char letter = *p;
        bool is_exponent = letter == 'e' || letter == 'E' || (d_is_exponent && (letter == 'd' || letter == 'D'));
        const char* at = p + 1;
        bool exponent_negative = false;
        if (is_exponent && at < end && (*at == '+' || *at == '-'))
            exponent_negative = *at++ == '-';
        if (is_exponent && at < end && is_digit(*at)) {
            long value = 0;
            for (; at < end && is_digit(*at); ++at)
                value = std::min(value * 10 + (*at - '0'), EXPONENT_CLAMP);
            exponent = exponent_negative ? -value : value;
            p = at;
        }
    }
    parts = {negative, int_digits, frac_digits, exponent, static_cast<std::size_t>(p - begin), significant, leading};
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

// Whether to read through the C library even where from_chars reads
// floating point: a test build sets it, so that the path the WebAssembly
// build takes is checked on every host.
#ifndef DECIMAL_VIA_C_LIBRARY
#define DECIMAL_VIA_C_LIBRARY 0
#endif

// Reads the plain digits and exponent that convert writes into `text`,
// correctly rounded; false when the value lies beyond T's range either way.
// from_chars does it where the standard library reads floating point; the
// WebAssembly toolchain's libc++ does not, and there strtod and strtof,
// which round correctly too, read the same text (it has no point, so no
// locale changes how it reads). They need a zero byte after the text.
template <class T> bool read_scaled_digits(char* text, std::size_t length, T& value)
{
    if constexpr (requires { std::from_chars(text, text + length, value); }) {
        if (!DECIMAL_VIA_C_LIBRARY)
            return std::from_chars(text, text + length, value).ec != std::errc::result_out_of_range;
    }
    text[length] = '\0';
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(text, nullptr);
    else
        value = std::strtod(text, nullptr);
    return true;
}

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

    // Otherwise plain digits and an exponent for from_chars: at most 801
    // digits, "e-200000" and a zero byte.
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
    if (!read_scaled_digits(text.data(), length, value)) {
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

// Plain decimals, nearly every number of a definition (an optional sign,
// then at most 19 digits around an optional point, and no exponent), are
// matched and converted in one pass. Returns false, having decided nothing,
// for any other text or where Clinger's exact path does not apply; the
// general matcher then reads the text from its start. With TELL_LENGTH,
// `length` is set as decimal_length would set it; the compiler's own path
// has no use for it and does not pay for it. `End` is a pointer past the
// text, or zero_byte_end for a zero-terminated one.
template <bool TELL_LENGTH, class End>
bool plain_decimal(const char* const begin, const End end, double& value, std::size_t& length)
{
    constexpr std::size_t MAX_PLAIN_DIGITS = 19; // 10^19 - 1 still fits 64 bits
    if (!ARITHMETIC_IN_TYPE)
        return false;
    bool negative;
    const char* p = skip_to_digits(begin, end, negative);
    std::uint64_t digits = 0;
    const char* const int_start = p;
    for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
        digits = digits * 10 + digit;
    std::size_t count = static_cast<std::size_t>(p - int_start);
    std::size_t fraction = 0;
    if (p < end && *p == '.') {
        const char* const frac_start = ++p;
        for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
            digits = digits * 10 + digit;
        fraction = static_cast<std::size_t>(p - frac_start);
        count += fraction;
    }
    if (count == 0) {
        value = 0.0; // no number at all: the sign counts for nothing
        if constexpr (TELL_LENGTH)
            length = 0;
        return true;
    }
    bool exponent_letter = p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D');
    if (exponent_letter || count > MAX_PLAIN_DIGITS || digits > exact_in<double>::max_digits_value ||
        fraction > static_cast<std::size_t>(exact_in<double>::max_power))
        return false;
    value = static_cast<double>(digits) / POWERS_OF_TEN[fraction];
    if (negative)
        value = -value;
    if constexpr (TELL_LENGTH)
        length = static_cast<std::size_t>(p - begin);
    return true;
}

template <bool TELL_LENGTH> bool plain_decimal(std::string_view text, double& value, std::size_t& length)
{
    return plain_decimal<TELL_LENGTH>(text.data(), text.data() + text.size(), value, length);
}

// The general path, for what plain_decimal leaves.
double matched_to_double(std::string_view text, std::size_t& length)
{
    decimal_parts parts;
    if (!match_decimal(text, 0, true, parts)) {
        length = 0;
        return 0.0;
    }
    length = parts.end;
    return convert<double>(parts);
}

} // namespace

namespace {

// The text from `text` up to `end`.
std::string_view text_until(const char* text, const char* end)
{
    return std::string_view(text, static_cast<std::size_t>(end - text));
}
std::string_view text_until(const char* text, zero_byte_end) { return text; }

// A float key's value, from any of the texts the functions below take: a
// plain decimal's double is at most 2^53, well inside the float range, and
// needs no care in narrowing; anything else does.
template <bool TELL_LENGTH, class End> float to_float(const char* text, End end, std::size_t& length)
{
    double value;
    if (plain_decimal<TELL_LENGTH>(text, end, value, length))
        return static_cast<float>(value);
    return nearest_float(matched_to_double(text_until(text, end), length));
}

const char* end_of(std::string_view text) { return text.data() + text.size(); }

} // namespace

double decimal_to_double(std::string_view text)
{
    double value;
    std::size_t length;
    if (plain_decimal<false>(text, value, length))
        return value;
    return matched_to_double(text, length);
}

float decimal_to_float(std::string_view text, std::size_t& length)
{
    return to_float<true>(text.data(), end_of(text), length);
}

float decimal_to_float(std::string_view text)
{
    std::size_t length;
    return to_float<false>(text.data(), end_of(text), length);
}

float decimal_to_float(const char* text)
{
    std::size_t length;
    return to_float<false>(text, zero_byte_end{}, length);
}

float decimal_to_float(const char* text, std::size_t& length) { return to_float<true>(text, zero_byte_end{}, length); }

std::size_t decimal_length(std::string_view text)
{
    decimal_parts parts;
    return match_decimal(text, 0, true, parts) ? parts.end : 0;
}

namespace {

// The integer grammar, matched once for both its value and its length.
std::size_t match_integer(std::string_view text, std::int32_t& result)
{
    std::size_t pos = 0;
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::size_t digits_start = pos;
    std::uint32_t value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos)
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    if (negative)
        value = 0u - value;
    result = static_cast<std::int32_t>(value);
    return pos == digits_start ? 0 : pos;
}

} // namespace

std::int32_t decimal_to_int32(std::string_view text, std::size_t& length)
{
    std::int32_t value = 0;
    length = match_integer(text, value);
    return value;
}

std::int32_t decimal_to_int32(std::string_view text)
{
    std::size_t length;
    return decimal_to_int32(text, length);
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
