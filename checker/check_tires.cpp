// Tire sizes (see check_tires.h).
#include "check_tires.h"

#include <cmath>

#include "car_layout.h"
#include "white_space.h"

namespace {

constexpr std::string_view PART_NAMES[] = {"width", "aspect ratio", "rim"};

// What is wrong, for the part that reading found missing.
void append_what_is_wrong(message_text& message, std::string_view text, const tire_reading& reading)
{
    std::size_t at = reading.at;
    char c = at < text.size() ? text[at] : '\0';
    switch (reading.missing) {
    case tire_part::width:
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            std::size_t letters = at;
            while (letters < text.size() && !is_white(text[letters]) && !(text[letters] >= '0' && text[letters] <= '9'))
                ++letters;
            message << "it must start with the width: drop " << quote(text.substr(at, letters - at));
        } else {
            message << "it must start with the width";
        }
        break;
    case tire_part::slash: {
        std::size_t next = at;
        while (next < text.size() && is_white(text[next]))
            ++next;
        if (next > at && next < text.size() && text[next] == '/')
            message << "no space may stand before the '/'";
        else
            message << "the width must be followed by '/' and the aspect ratio";
        break;
    }
    case tire_part::aspect:
        message << "the aspect ratio must follow the '/'";
        break;
    case tire_part::letter_r:
        if (c == 'r')
            message << "the R must be upper case";
        else if (c == 'Z' && at + 1 < text.size() && text[at + 1] == 'R')
            message << "write R, not ZR (the speed rating is not part of the size)";
        else
            message << "an upper-case R and the rim diameter must follow the aspect ratio";
        break;
    case tire_part::rim:
        message << "the rim diameter must follow the R";
        break;
    case tire_part::none:
        break;
    }
}

} // namespace

std::string check_tire_size(check_report& report, const tire_value& tire)
{
    int key = tire.key;
    text_position at = tire.at;
    std::string_view name = CAR_KEYS[static_cast<std::size_t>(key)].name;
    std::string_view text(tire.text.data());
    tire_reading reading;
    if (!read_tire_size(text, reading)) {
        message_text message;
        text_position where = shifted(at, reading.at);
        if (!tire.skipped.empty()) {
            only_a_space_separates(message, name, tire.skipped) << ": rigsmith skips " << quote(tire.skipped)
                    << " and reads the size from " << quote(trimmed_end(text)) << ", which is no size";
            where = tire.skipped_at;
        } else if (trimmed(text).empty()) {
            message << quote(name) << " has no size: write it as W/A RR, as in " << quote(name, " ", EXAMPLE_TIRE_SIZE);
        } else {
            message << quote(name) << " size " << quote(trimmed_end(text))
                    << " does not read as W/A RR (as in " << EXAMPLE_TIRE_SIZE << "): ";
            append_what_is_wrong(message, text, reading);
            if (reading.at >= text.size() && text.size() == TIRE_TEXT_LEN - 1)
                message << " (rigsmith keeps only the first 31 characters of a tire size)";
        }
        report.add(where, severity::error, code_id::bad_tire, message.take());
        return {};
    }
    for (std::size_t part = 0; part < 3; ++part) {
        float number = reading.number[part];
        bool infinite = std::isinf(number);
        if (!infinite && number > 0)
            continue;
        message_text message;
        message << quote(name) << ' ' << PART_NAMES[part] << ' '
                << quote(text.substr(reading.start[part], reading.end[part] - reading.start[part]))
                << (infinite ? " is beyond the range of a float: rigsmith stores infinity"
                             : " is not greater than 0, which no tire can have");
        report.add(shifted(at, reading.start[part]), severity::warning,
                   infinite ? code_id::out_of_range : code_id::implausible, message.take(), key);
    }
    return std::string(text.substr(reading.start[0], reading.end[2] - reading.start[0]));
}
