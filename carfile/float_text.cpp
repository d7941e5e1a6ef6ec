// Shortest round-trip texts, checked against the compiler's own scanners.
//
// For each count of significant digits from 1 up, the candidates are the
// decimal nearest the value and its two neighbours in the last digit (where
// the interval that rounds to the float is lopsided, as at powers of two, a
// neighbour can read back when the nearest does not). The first candidate
// that reads back wins. Seventeen digits always do: they name the float's
// own value as a double.
#include "float_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "decimal.h"

namespace {

constexpr int MAX_DIGITS = 17;
// The powers of ten, of a key's first digit, that it writes in plain
// notation (see float_text.h).
constexpr int PLAIN_FROM = -5;
constexpr int PLAIN_UNTIL = 21;

bool reads_back(const char* text, float value, number_reader reader)
{
    float got = 0;
    if (reader == number_reader::key)
        got = decimal_to_float(text);
    else {
        std::size_t pos = 0;
        std::string_view all(text);
        if (!scan_float(all, pos, got) || pos != all.size())
            return false;
    }
    return std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(value);
}

enum class layout {
    readable,        // plain or point_exponent, as a key's value is written
    plain,           // 1500, 0.00125
    point_exponent,  // 1.5e30
    digits_exponent, // 15e29: no point, sometimes the shortest
};

// Writes sign * mantissa * 10^scale in `form`. The mantissa has at most 17
// digits, so every form fits NUMBER_TEXT_LEN.
void format(bool negative, std::uint64_t mantissa, int scale, layout form, number_text& out)
{
    while (mantissa % 10 == 0 && mantissa != 0) {
        mantissa /= 10;
        ++scale;
    }
    char digits[24];
    int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(mantissa));
    int lead = count - 1 + scale; // power of ten of the first digit
    if (form == layout::readable)
        form = lead >= PLAIN_FROM && lead < PLAIN_UNTIL ? layout::plain : layout::point_exponent;
    char* at = out.data();
    char* end = out.data() + out.size();
    auto put = [&at, end](char c) {
        if (at < end - 1)
            *at++ = c;
    };
    if (negative)
        put('-');
    if (form == layout::plain) {
        if (lead < 0) {
            put('0');
            put('.');
            for (int i = -1; i > lead; --i)
                put('0');
            for (int i = 0; i < count; ++i)
                put(digits[i]);
        } else {
            for (int i = 0; i <= lead; ++i)
                put(i < count ? digits[i] : '0');
            if (lead + 1 < count) {
                put('.');
                for (int i = lead + 1; i < count; ++i)
                    put(digits[i]);
            }
        }
        *at = '\0';
        return;
    }
    put(digits[0]);
    if (form == layout::point_exponent && count > 1)
        put('.');
    for (int i = 1; i < count; ++i)
        put(digits[i]);
    std::snprintf(at, static_cast<std::size_t>(end - at), "e%d", form == layout::point_exponent ? lead : scale);
}

void format_for(number_reader reader, bool negative, std::uint64_t mantissa, int scale, number_text& out)
{
    if (reader == number_reader::key) {
        format(negative, mantissa, scale, layout::readable, out);
        return;
    }
    format(negative, mantissa, scale, layout::plain, out);
    for (layout form : {layout::point_exponent, layout::digits_exponent}) {
        number_text other;
        format(negative, mantissa, scale, form, other);
        if (std::strlen(other.data()) < std::strlen(out.data()))
            out = other;
    }
}

} // namespace

bool shortest_text(float value, number_reader reader, number_text& out)
{
    if (std::isnan(value))
        return false;
    bool negative = std::signbit(value);
    if (value == 0 || std::isinf(value)) {
        // Any magnitude past the float range reads as infinity on both paths.
        std::snprintf(out.data(), out.size(), "%s%s", negative ? "-" : "", value == 0 ? "0" : "1e39");
        return reads_back(out.data(), value, reader);
    }
    for (int digits = 1; digits <= MAX_DIGITS; ++digits) {
        // printf rounds the exact value correctly to the digits asked for.
        char sci[40];
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, std::fabs(static_cast<double>(value)));
        std::uint64_t mantissa = 0;
        char* p = sci;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        int scale = decimal_to_int32(p + 1) - (digits - 1);
        for (std::uint64_t candidate : {mantissa, mantissa - 1, mantissa + 1}) {
            if (candidate == 0)
                continue;
            format_for(reader, negative, candidate, scale, out);
            if (reads_back(out.data(), value, reader))
                return true;
        }
    }
    return false;
}

std::string stored_number_text(float value, number_reader reader)
{
    if (std::isinf(value))
        return value < 0 ? "-infinity" : "infinity";
    number_text text;
    return shortest_text(value, reader, text) ? text.data() : "NaN";
}
