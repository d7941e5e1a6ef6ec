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

bool read_tire_size(std::string_view text, tire_reading& reading)
{
    std::size_t pos = 0;
    auto missing = [&reading](tire_part part, std::size_t at) {
        reading.missing = part;
        reading.at = at;
        return false;
    };
    auto number = [&](std::size_t i, tire_part part) {
        std::size_t start = pos;
        while (start < text.size() && is_white(text[start]))
            ++start;
        reading.start[i] = start;
        if (!scan_float(text, pos, reading.number[i]))
            return missing(part, start);
        reading.end[i] = pos;
        return true;
    };
    if (!number(0, tire_part::width))
        return false;
    if (pos >= text.size() || text[pos] != '/')
        return missing(tire_part::slash, pos);
    ++pos;
    if (!number(1, tire_part::aspect))
        return false;
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != 'R')
        return missing(tire_part::letter_r, pos);
    ++pos;
    if (!number(2, tire_part::rim))
        return false;
    reading.missing = tire_part::none;
    return true;
}

bool read_tire_size(const char* text, float& width, float& aspect, float& rim)
{
    tire_reading reading;
    if (!read_tire_size(std::string_view(text), reading))
        return false;
    width = reading.number[0];
    aspect = reading.number[1];
    rim = reading.number[2];
    return true;
}

// Constants, not calls in the expression below: clang 14 miscompiles a
// consteval call that returns a struct where its value is used at run
// time, and wrote both tire sizes over mx, my and mz.
constexpr car_key FRONT_TIRE = key_named("ftire");
constexpr car_key REAR_TIRE = key_named("rtire");

bool convert_tire_sizes(car_record& record, const tire_text& ftire, const tire_text& rtire, std::FILE* report)
{
    return convert_one(record, ftire, FRONT_TIRE, report) && convert_one(record, rtire, REAR_TIRE, report);
}
