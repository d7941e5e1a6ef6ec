// Tire size conversion.
#include "tire_size.h"

#include <string_view>

#include "car_layout.h"
#include "decimal.h"
#include "white_space.h"

namespace {

// Reads `text` into the three tire words of `key`, which start at its offset.
bool convert_one(car_record& record, const tire_text& text, const car_key& key, std::FILE* report)
{
    float width = 0;
    float aspect = 0;
    float rim = 0;
    if (!read_tire_size(text.data(), width, aspect, rim)) {
        std::fprintf(report, "rigsmith: bad %.*s (%s)\n", static_cast<int>(key.name.size()), key.name.data(),
                     text.data());
        return false;
    }
    set_record_float(record, key.offset, width);
    set_record_float(record, key.offset + 4, aspect);
    set_record_float(record, key.offset + 8, rim);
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
    return convert_one(record, ftire, key_named("ftire"), report) && convert_one(record, rtire, key_named("rtire"), report);
}
