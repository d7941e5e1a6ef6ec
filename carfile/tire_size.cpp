// Tire size conversion.
#include "tire_size.h"

#include <string_view>

#include "car_layout.h"
#include "decimal.h"
#include "white_space.h"

namespace {


bool convert_one(car_record& record, const tire_text& text, const char* key, const std::int32_t (&offsets)[3],
                 std::FILE* report)
{
    float width = 0;
    float aspect = 0;
    float rim = 0;
    if (!read_tire_size(text.data(), width, aspect, rim)) {
        std::fprintf(report, "rigsmith: bad %s (%s)\n", key, text.data());
        return false;
    }
    set_record_float(record, offsets[0], width);
    set_record_float(record, offsets[1], aspect);
    set_record_float(record, offsets[2], rim);
    return true;
}

} // namespace

bool read_tire_size(const char* text, float& width, float& aspect, float& rim)
{
    std::string_view s(text);
    std::size_t pos = 0;
    if (!scan_float(s, pos, width) || pos >= s.size() || s[pos] != '/')
        return false;
    ++pos;
    if (!scan_float(s, pos, aspect))
        return false;
    while (pos < s.size() && is_white(s[pos]))
        ++pos;
    if (pos >= s.size() || s[pos] != 'R')
        return false;
    ++pos;
    return scan_float(s, pos, rim);
}

bool convert_tire_sizes(car_record& record, const tire_text& ftire, const tire_text& rtire, std::FILE* report)
{
    return convert_one(record, ftire, "ftire", {FTIRE_WIDTH, FTIRE_ASPECT, FTIRE_RIM}, report) &&
           convert_one(record, rtire, "rtire", {RTIRE_WIDTH, RTIRE_ASPECT, RTIRE_RIM}, report);
}
