// Tire sizes (see check_tires.h).
#include "check_tires.h"

#include <cmath>

#include "car_layout.h"
#include "decimal.h"
#include "white_space.h"

namespace {

// Index of the rim among the three parts, both in TIRE_PART_RANGES and in the reading's start, end
// and number arrays (width 0, aspect ratio 1, rim 2).
constexpr std::size_t RIM = 2;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the run of digits (and points, with `points`) from text[from] ends.
std::size_t digits_end(std::string_view text, std::size_t from, bool points = false)
{
    // Returns `from` unchanged when no digit stands there, so callers tell an empty run by
    // comparing. With points, "17.5" from 0 gives 4; without them, 2.
    while (from < text.size() && (is_digit(text[from]) || (points && text[from] == '.')))
        ++from;
    return from;
}

bool plausible(std::size_t part, float number)
{
    // Both bounds are inclusive. A NaN fails both comparisons and an infinity fails one, so
    // neither counts as plausible.
    return number >= TIRE_PART_RANGES[part].least && number <= TIRE_PART_RANGES[part].most;
}

// What rigsmith silently drops of the rim, the one part that anything may
// follow: a decimal comma (R17,5 stores 17), the end of the tire text
// (a rim cut at 31 characters), a space inside the number (R1 8 stores 1).
// Reported as the cause, in place of the bare range, when there is one.
// True when it reported one.
bool report_rim_cut_short(check_report& report, const tire_value& tire, const tire_reading& reading)
{
    std::string_view name = CAR_KEYS[static_cast<std::size_t>(tire.key)].name;
    // A view built from the array's data ends at the first zero byte, so it holds what is stored,
    // while tire.value holds the line's whole value.
    std::string_view text(tire.text.data());
    std::size_t start = reading.start[RIM];
    std::size_t end = reading.end[RIM];
    std::string_view rim = text.substr(start, end - start);
    // Taken from the whole value, so text beyond the stored characters shows too; clamped to empty
    // when the rim ends past the value.
    std::string_view rest = tire.value.substr(std::min(end, tire.value.size()));
    // For R17,5 the rim is "17" and rest is ",5". digits_end(rest, 1) gives 2, so the range covers
    // ",5" and the suggestion reads 17.5.
    if (rest.size() > 1 && rest[0] == ',' && is_digit(rest[1])) {
        std::size_t digits = digits_end(rest, 1);
        message_text message;
        message << quote(name) << " rim " << quote(rim, rest.substr(0, digits))
                << ": rigsmith reads the rim up to the comma and stores " << rim << "; write " << rim << '.'
                << rest.substr(1, digits - 1) << " (the decimal point is a full stop)";
        report.add({shifted(tire.at, end), digits}, severity::warning, code_id::trailing_text, std::move(message).text(), tire.key);
        return true;
    }
    // Only when the rim runs up to the last stored character and the value goes on with a digit or
    // point has the cut split the rim.
    if (end == text.size() && end == TIRE_TEXT_LEN - 1 && !rest.empty() && (is_digit(rest[0]) || rest[0] == '.')) {
        std::size_t more = digits_end(rest, 0, true);
        message_text message;
        message << "rigsmith keeps only the first 31 characters of a tire size, so it reads the rim of "
                << quote(name) << " as " << rim << ", not " << rim << rest.substr(0, more)
                << ": write the size without the spaces, as in " << quote(name, " ", EXAMPLE_TIRE_SIZE);
        report.add({shifted(tire.at, end), more}, severity::warning, code_id::text_ignored, std::move(message).text(), tire.key);
        return true;
    }
    std::size_t gap = rest.find_first_not_of(" \t");
    gap = gap == std::string_view::npos ? rest.size() : gap;
    std::size_t digits = digits_end(rest, gap);
    // The joined run must end at white space or at the value's end, so "R1 8x" is not taken as a
    // split number.
    bool word_ends = digits == rest.size() || is_white(rest[digits]);
    // Checked only while the stored rim is implausible. For R1 8, rest is " 8", gap is 1 and
    // digits is 2; the joined 18 lies within 5 to 30, so it is reported.
    if (gap > 0 && digits > gap && word_ends && !plausible(RIM, reading.number[RIM])) {
        std::string meant_rim = joined({rim, rest.substr(gap, digits - gap)});
        float meant = 0;
        std::size_t pos = 0;
        if (scan_float(meant_rim, pos, meant) && plausible(RIM, meant)) {
            message_text message;
            message << quote(name) << " rim " << quote(rim, rest.substr(0, digits))
                    << " has a space inside the number: rigsmith stores " << rim << "; write " << meant_rim;
            report.add({shifted(tire.at, end), digits}, severity::warning, code_id::trailing_text, std::move(message).text(),
                       tire.key);
            return true;
        }
    }
    return false;
}

// What is wrong, for the part that reading found missing.
void append_what_is_wrong(message_text& message, std::string_view text, const tire_reading& reading)
{
    std::size_t at = reading.at;
    // '\0' stands for the text's end, where no letter test below matches.
    char c = at < text.size() ? text[at] : '\0';
    switch (reading.missing) {
    case tire_part::width:
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            std::size_t letters = at;
            // The run to drop stops at white space or a digit, so "P225/50 R16" suggests dropping
            // "P".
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
        // The space is named as the fault only when at least one blank stands right before a '/'.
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
    // The stored text up to its first zero byte.
    std::string_view text(tire.text.data());
    tire_reading reading;
    if (!read_tire_size(text, reading)) {
        message_text message;
        // What is missing stands where the size ends at the latest: never
        // past the line's end.
        std::size_t size_end = trimmed_end(text).size();
        std::size_t from = std::min(reading.at, size_end);
        // From the fault to the end of the size.
        text_range where{shifted(at, from), std::max<std::size_t>(size_end - from, 1)};
        // A skipped piece explains the failure better than the size itself, so the mark moves onto
        // it.
        if (!tire.skipped.empty()) {
            only_a_space_separates(message, name, tire.skipped) << ": rigsmith skips " << quote(tire.skipped)
                    << " and reads the size from " << quote(trimmed_end(text)) << ", which is no size";
            where = {tire.skipped_at, tire.skipped.size()};
        } else if (trimmed(text).empty()) {
            message << quote(name) << " has no size: write it as W/A RR, as in " << quote(name, " ", EXAMPLE_TIRE_SIZE);
        } else {
            message << quote(name) << " size " << quote(trimmed_end(text))
                    << " does not read as W/A RR (as in " << EXAMPLE_TIRE_SIZE << "): ";
            append_what_is_wrong(message, text, reading);
            // The reading ran off the end of a text cut at full length, so the cut is named as the
            // likely cause.
            if (reading.at >= text.size() && text.size() == TIRE_TEXT_LEN - 1)
                message << " (rigsmith keeps only the first 31 characters of a tire size)";
        }
        report.add(where, severity::error, code_id::bad_tire, std::move(message).text());
        // An empty result tells the caller that the size does not read.
        return {};
    }
    // Runs before the loop so that a rim it has already explained is not reported a second time as
    // out of range.
    bool rim_explained = report_rim_cut_short(report, tire, reading);
    for (std::size_t part = 0; part < TIRE_PART_RANGES.size(); ++part) {
        float number = reading.number[part];
        // Infinity gets its own code, out_of_range; any other value outside its range is reported
        // as implausible.
        bool infinite = std::isinf(number);
        if (plausible(part, number) || (part == RIM && rim_explained))
            continue;
        const tire_part_range& range = TIRE_PART_RANGES[part];
        std::string_view written = text.substr(reading.start[part], reading.end[part] - reading.start[part]);
        message_text message;
        message << quote(name) << ' ' << range.name << ' ' << quote(written);
        if (infinite)
            message << " is beyond the range of a float: rigsmith stores infinity";
        else if (!(number > 0))
            message << " is not greater than 0, which no tire can have";
        else
            message << " is no tire's (they run from " << static_cast<std::int32_t>(range.least) << " to "
                    << static_cast<std::int32_t>(range.most) << range.unit << "): rigsmith stores " << written;
        report.add({shifted(at, reading.start[part]), written.size()}, severity::warning,
                   infinite ? code_id::out_of_range : code_id::implausible, std::move(message).text(), key);
    }
    // The size as written, from the width's start to the rim's end; anything after the rim is left
    // out.
    return std::string(text.substr(reading.start[0], reading.end[2] - reading.start[0]));
}
