// Number values (see check_values.h).
#include "check_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "car_layout.h"
#include "decimal.h"
#include "key_lookup.h"
#include "unit_words.h"
#include "white_space.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters that people type for the digits they resemble.
bool looks_like_digit(char c) { return c == 'O' || c == 'o' || c == 'l' || c == 'I'; }
char digit_it_resembles(char c) { return c == 'O' || c == 'o' ? '0' : looks_like_digit(c) ? '1' : c; }

// The run of `text` up to its first white space.
std::string_view first_word(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !is_white(text[end]))
        ++end;
    return text.substr(0, end);
}

// Whether `token` is digits and a point mixed with letters that look like
// digits, at least one of them. An l or I with no digit beside it is more
// likely a unit (150l, litres) than a one.
bool digits_with_lookalikes(std::string_view token)
{
    bool lookalike = false;
    bool digit = false;
    bool only_o = true;
    for (char c : token) {
        if (looks_like_digit(c)) {
            lookalike = true;
            only_o = only_o && (c == 'O' || c == 'o');
        } else if (is_digit(c)) {
            digit = true;
        } else if (c != '.') {
            return false;
        }
    }
    return lookalike && (digit || only_o);
}

// The digits that `text`'s letters resemble, its digits as they are.
std::string digits_for_lookalikes(std::string_view text)
{
    std::string digits;
    for (char c : text)
        digits += digit_it_resembles(c);
    return digits;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

// What the line stores, for messages: the number as written for a float
// key (which reads back to exactly the stored float), the integer itself
// for num_gears.
struct reading {
    int index; // of the key in CAR_KEYS
    const car_key& key;
    std::string_view number; // as written; empty when there is none
    std::int32_t integer;    // what num_gears stores
    const car_record& record;
};

// Adds a diagnostic about the line `read` read, whose stored value is what
// that line stores (the text may set the key again later).
void add_about(check_report& report, text_range at, severity level, code_id code, message_text& message,
               const reading& read)
{
    number_text buffer;
    report.add(at, level, code, std::move(message).text(), read.index,
               std::string(number_stored_text(read.key, read.record, read.number, buffer)));
}

message_text& operator<<(message_text& message, const reading& read)
{
    if (read.key.type == PARAM_INT)
        return message << read.integer;
    return message << (read.number.empty() ? std::string_view("0") : read.number);
}

void report_not_a_number(check_report& report, const reading& read, std::string_view value, text_position at)
{
    if (!report.wants(code_id::not_a_number, severity::warning))
        return;
    std::string_view shown = trimmed(value);
    message_text message;
    if (shown.empty()) {
        message << quote(read.key.name) << " has no value after the space: rigsmith stores 0";
        add_about(report, {at, 1}, severity::warning, code_id::not_a_number, message, read);
        return;
    }
    message << quote(shown) << " is not a number, so rigsmith stores 0";
    char first = shown.front();
    std::string_view rest = trimmed(shown.substr(1));
    std::string_view token = first_word(shown);
    bool lookalikes = looks_like_digit(first) && digits_with_lookalikes(token);
    std::string digits_meant = lookalikes ? digits_for_lookalikes(token) : std::string();
    if (first == '=' || first == ':')
        message << ": write " << quote(read.key.name, " ", rest) << ", without the '" << first << '\'';
    else if (first == '"' || first == '\'')
        message << ": write the number without quotes";
    else if (first == '(' || first == '[' || first == '{')
        message << ": write the number without brackets";
    else if ((first == '-' || first == '+') && shown.size() > 1 && is_white(shown[1]))
        message << ": write the sign next to the digits, as in " << quote(shown.substr(0, 1), rest);
    else if (lookalikes)
        message << ": it starts with the letter '" << first << "', not a digit; write "
                << quote(digits_meant);
    else if (starts_with_ignoring_case(shown, "inf") || starts_with_ignoring_case(shown, "nan"))
        message << " (it has no words for infinity or not-a-number)";
    add_about(report, {at, token.size()}, severity::warning, code_id::not_a_number, message, read);
    if ((first == '=' || first == ':') && !rest.empty() && rest.front() != ';')
        report.add_fix({at, static_cast<std::size_t>(rest.data() - shown.data())}, "");
    else if (lookalikes)
        report.add_fix({at, token.size()}, digits_meant);
}

// Whether the digits before the exponent of a matched number hold more
// than zeros.
bool names_nonzero(std::string_view number)
{
    for (char c : number) {
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

void check_float_range(check_report& report, const reading& read, float stored, text_position at)
{
    const char* what = nullptr;
    if (std::isinf(stored))
        what = stored > 0 ? " is beyond the range of a float: rigsmith stores infinity"
                          : " is beyond the range of a float: rigsmith stores -infinity";
    else if (stored == 0 && names_nonzero(read.number))
        what = " is too small for a float: rigsmith stores 0";
    if (what == nullptr || !report.wants(code_id::out_of_range, severity::warning))
        return;
    message_text message;
    message << quote(read.number) << what;
    add_about(report, {at, read.number.size()}, severity::warning, code_id::out_of_range, message, read);
}

void check_integer(check_report& report, const reading& read, std::string_view value, std::size_t integer_end,
                   text_position at)
{
    // Compared with the number that the float grammar reads: 6.0 and 6
    // both mean 6, but 6.9, 1e1 and 4294967302 do not.
    double meant = decimal_to_double(value);
    if (meant == static_cast<double>(read.integer) || !report.wants(code_id::integer_value, severity::warning))
        return;
    message_text message;
    message << quote(read.key.name) << " takes a whole number: rigsmith reads " << quote(read.number) << " as "
            << read.integer;
    if (integer_end == 0)
        message << " (there is no digit before the point)";
    else if (integer_end < value.size() && value[integer_end] == '.')
        message << " (it stops at the point)";
    else if (integer_end < value.size() && is_letter(value[integer_end]))
        message << " (it reads no exponent)";
    else
        message << " (a number beyond 32 bits wraps around)";
    add_about(report, {at, read.number.size()}, severity::warning, code_id::integer_value, message, read);
}

// Whether `number`, read as rigsmith reads a value, is inside the key's
// plausible range; true for a key with no such range.
bool plausible_reading(const reading& read, std::string_view number)
{
    if (!read.key.plausible.given)
        return true;
    float value = decimal_to_float(number);
    return value >= read.key.plausible.low && value <= read.key.plausible.high;
}

// Whether every group after the number is a comma and three digits.
bool thousands_groups(std::string_view groups)
{
    if (groups.empty() || groups.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (i % 4 == 0 ? groups[i] != ',' : !is_digit(groups[i]))
            return false;
    return true;
}

// Whether `rest` is an exponent letter, maybe a sign, white space and digits.
bool spaced_exponent(std::string_view rest)
{
    std::size_t i = 1;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        ++i;
    std::size_t white = i;
    while (i < rest.size() && is_white(rest[i]))
        ++i;
    return i > white && i < rest.size() && is_digit(rest[i]);
}

// The unit word that `text`, all that follows a number, is, or else its
// first word is ("147 kW (200 PS)"); null when neither is one, or when the
// key has no physical unit.
const unit_word* unit_after(const reading& read, std::string_view text, std::string_view first)
{
    if (quantity_of(read.key.unit).empty())
        return nullptr; // no unit word fits a key in no unit: not worth looking up
    const unit_word* unit = find_unit_word(text);
    return unit != nullptr || first.size() == text.size() ? unit : find_unit_word(first);
}

// How a unit word written after a number stands to the key's own unit.
enum class unit_fit {
    none,      // no unit word, or the key has no physical unit
    own,       // the key's unit: harmless
    converts,  // another unit of the same quantity: a wrong value
    elsewhere, // a unit of another quantity
};

unit_fit fit_of(const reading& read, const unit_word* unit)
{
    if (unit == nullptr || quantity_of(read.key.unit).empty())
        return unit_fit::none;
    if (unit->key_unit != read.key.unit)
        return unit_fit::elsewhere;
    return unit->factor == 1 ? unit_fit::own : unit_fit::converts;
}

// A number written in `unit`, in the key's own unit: rounded, and for a
// word of two meanings also in the other.
struct conversion {
    const unit_word* unit;
    number_text value;
    number_text other; // empty when the word has one meaning
};

// Whether `unit` is another unit of the key's quantity, and the number
// converts to a float; `out` then holds the conversion.
bool converts(const reading& read, const unit_word* unit, conversion& out)
{
    if (fit_of(read, unit) != unit_fit::converts)
        return false;
    double number = decimal_to_double(read.number);
    out.unit = unit;
    out.other[0] = '\0';
    if (!unit->other.empty() && !rounded_text(number * find_unit_word(unit->other)->factor, out.other))
        out.other[0] = '\0';
    return rounded_text(number * unit->factor, out.value);
}

// "'power_max' is in W, so rigsmith stores 197 W: 197 hp is 146,903 W;
// write 'power_max 146903'";
// for a word of two meanings, also which one was taken and what the other
// gives.
message_text& say_converted(message_text& message, const reading& read, std::string_view written,
                            const conversion& converted)
{
    message << quote(read.key.name) << " is in " << read.key.unit << ", so rigsmith stores " << read << ' '
            << read.key.unit << ": " << read.number << ' ' << shown{written}
            << " is " << grouped{converted.value.data()} << ' ' << read.key.unit;
    if (converted.other[0] != '\0') {
        message << " (taken as " << converted.unit->taken << "; in " << find_unit_word(converted.unit->other)->taken
                << ", " << grouped{converted.other.data()} << ' ' << read.key.unit << ')';
    }
    return message << "; write " << quote(read.key.name, " ", converted.value.data());
}

bool digits_only_after(std::string_view text, std::size_t at)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 1, text.end(), is_digit);
}

// How much of "x10^" (or "*10^", "\u00d710^") starts `rest`: 0 when it
// does not.
std::size_t power_of_ten_prefix(std::string_view rest)
{
    for (std::string_view times : {"x10^", "X10^", "*10^", "\xC3\x97" "10^"})
        if (rest.starts_with(times))
            return times.size();
    return 0;
}

// The length of a power of ten written out at the start of `rest`
// ("x10^-5", "*10^3"), the sign and digits of its power included; 0 when
// there is none.
std::size_t power_of_ten_length(std::string_view rest)
{
    std::size_t at = power_of_ten_prefix(rest);
    if (at == 0)
        return 0;
    std::size_t digits = at < rest.size() && (rest[at] == '+' || rest[at] == '-') ? at + 1 : at;
    std::size_t end = digits;
    while (end < rest.size() && is_digit(rest[end]))
        ++end;
    return end > digits ? end : 0;
}

// Whether `rest` is an exponent letter with no digits after it: 1.18e,
// 2e+ (the number ends there, or at white space).
bool incomplete_exponent(std::string_view rest)
{
    char c = rest.front();
    if (c != 'e' && c != 'E' && c != 'd' && c != 'D')
        return false;
    std::size_t at = rest.size() > 1 && (rest[1] == '+' || rest[1] == '-') ? 2 : 1;
    return at == rest.size() || is_white(rest[at]);
}

// Text glued to the number: 1,500 and 2,55, 15OO, 0x10, 1e 3, 2600mm.
void report_glued(check_report& report, const reading& read, std::string_view rest, text_position at)
{
    std::string_view token = first_word(rest);
    char c = rest.front();
    // Whether the number is signs and digits only, and whether it is once
    // its points are allowed too.
    bool digits_only = true;
    bool decimal = true;
    for (char b : read.number) {
        bool sign_or_digit = b == '+' || b == '-' || is_digit(b);
        digits_only = digits_only && sign_or_digit;
        decimal = decimal && (sign_or_digit || b == '.');
    }
    std::size_t comma_digits = 0;
    while (comma_digits + 1 < rest.size() && is_digit(rest[comma_digits + 1]))
        ++comma_digits;
    message_text message;
    // A certain fix: the bytes from `fix_at` replaced by `fixed`; none when
    // `fix_length` is 0.
    text_position fix_at = at;
    std::size_t fix_length = 0;
    std::string fixed;
    // The number and what is glued to it, from the number's start.
    text_position number_at = {at.line, at.column - static_cast<std::int32_t>(read.number.size())};
    conversion converted; // what a unit glued on converts to, where one does
    if (c == ',' && comma_digits > 0) {
        message << quote(read.number, token) << ": rigsmith reads the number up to the comma and stores " << read;
        if (digits_only && thousands_groups(token)) {
            // The number without the commas, and as it reads with a
            // decimal comma.
            std::string thousands(read.number);
            for (std::size_t i = 1; i < token.size(); i += 4)
                thousands += token.substr(i, 3);
            std::string decimals = joined({read.number, ".", rest.substr(1, 3)});
            message << "; write " << thousands << " (without a thousands separator)";
            if (token.size() == 4)
                message << ", or " << decimals << " if the comma is a decimal comma";
            // Read both ways, the comma is fixed only where the key's
            // range leaves one reading.
            bool as_thousands = plausible_reading(read, thousands);
            bool as_decimals = token.size() == 4 && plausible_reading(read, decimals);
            if (token.size() > 4 || as_thousands != as_decimals) {
                // What follows the number: the comma's groups, or its point and digits.
                fix_length = token.size();
                fixed = (as_thousands || token.size() > 4 ? thousands : decimals).substr(read.number.size());
            }
        } else if (std::size_t point = read.number.find('.');
                   point != std::string_view::npos && read.number.size() - point == 4 && digits_only_after(read.number, point)) {
            // 1.420,5: the point separates thousands, the comma decimals.
            fixed = joined({read.number.substr(0, point), read.number.substr(point + 1), ".", rest.substr(1, comma_digits)});
            message << "; write " << fixed << " (without the point between thousands, and with a full stop "
                    << "for the decimal comma)";
            if (comma_digits + 1 == token.size()) {
                fix_at = number_at;
                fix_length = read.number.size() + token.size();
            }
        } else {
            message << "; write " << read.number << '.' << rest.substr(1, comma_digits)
                    << " (the decimal point is a full stop)";
            if (digits_only && comma_digits + 1 == token.size()) {
                fix_length = token.size();
                fixed = joined({".", rest.substr(1, comma_digits)});
            }
        }
    } else if (std::size_t power = power_of_ten_length(rest); power > 0 && decimal) {
        message << quote(read.number, rest.substr(0, power)) << " is written as a power of ten, which rigsmith "
                << "does not read: it stores " << read << "; write " << read.number << 'e'
                << rest.substr(power_of_ten_prefix(rest), power - power_of_ten_prefix(rest));
    } else if (const space_lookalike* separator = space_lookalike_at(rest);
               separator != nullptr && digits_only && rest.size() > separator->bytes.size() &&
               is_digit(rest[separator->bytes.size()])) {
        std::string joined(read.number);
        std::size_t end = 0;
        for (const space_lookalike* next = separator; next != nullptr; next = space_lookalike_at(rest.substr(end))) {
            std::size_t digits = end + next->bytes.size();
            while (digits < rest.size() && is_digit(rest[digits]))
                ++digits;
            if (digits == end + next->bytes.size())
                break;
            joined += rest.substr(end + next->bytes.size(), digits - end - next->bytes.size());
            end = digits;
        }
        message << quote(read.number, rest.substr(0, end)) << " has a " << separator->name << " ("
                << shown{separator->bytes} << ") between its digits, which rigsmith does not read as a space or "
                << "as part of the number: it stores " << read << "; write " << joined;
    } else if (decimal && incomplete_exponent(rest)) {
        message << quote(read.number, token) << " has an exponent letter with no digits after it: rigsmith stores "
                << read << "; write the exponent's digits (as in " << read.number << rest.front() << "3), or leave out "
                << quote(token);
    } else if ((c == 'x' || c == 'X') && std::all_of(read.number.begin(), read.number.end(), [](char b) {
                   return b == '+' || b == '-' || b == '0';
               })) {
        message << quote(read.number, token)
                << ": rigsmith reads no hexadecimal numbers and stores 0; write the number in decimal";
    } else if (decimal && digits_with_lookalikes(token)) {
        char letter = *std::find_if(token.begin(), token.end(), looks_like_digit);
        fixed = digits_for_lookalikes(token);
        message << quote(read.number, token) << " has the letter '" << letter << "' where a digit belongs: rigsmith stores "
                << read << "; write " << read.number << fixed;
        fix_length = token.size();
    } else if (decimal && (c == 'e' || c == 'E' || c == 'd' || c == 'D') && spaced_exponent(rest)) {
        message << quote(read.number, trimmed_end(rest)) << " has a space inside its exponent: rigsmith stores " << read
                << "; write the number without spaces";
    } else if (const unit_word* unit = unit_after(read, token, token); converts(read, unit, converted)) {
        // `unit` stays in scope for the branches after: looked up once.
        message << "the unit " << quote(token) << " is glued to the number, and ";
        say_converted(message, read, token, converted);
        if (converted.other[0] == '\0' && token.size() == rest.size()) { // a word of one meaning, and only it
            fix_at = number_at;
            fix_length = read.number.size() + token.size();
            fixed = joined({converted.value.data(), " ; ", read.number, token});
        }
    } else if (is_letter(c) || c == '%' || static_cast<unsigned char>(c) >= 0x80) {
        if (fit_of(read, unit) == unit_fit::own && token.size() == rest.size()) {
            fix_length = token.size(); // the key's own unit, into a comment
            fixed = joined({" ; ", token});
        }
        message << "the unit " << quote(token) << " is glued to the number: rigsmith stores " << read
                << " and converts no units; write the number alone (a comment can name the unit: " << read.number
                << " ; " << shown{token} << ')';
    } else {
        message << "rigsmith reads the number up to " << quote(token) << " and stores " << read
                << "; the rest of the value is ignored";
    }
    add_about(report, {at, token.size()}, severity::warning, code_id::trailing_text, message, read);
    if (fix_length > 0)
        report.add_fix({fix_at, fix_length}, fixed);
}

// Text after the number and white space: 1 500, a second key, a unit.
void report_after_space(check_report& report, const reading& read, std::string_view gap, std::string_view next,
                        text_position at)
{
    std::string_view word = first_word(next);
    std::string_view shown = trimmed_end(next);
    char c = next.front();
    bool number_follows = is_digit(c) || ((c == '+' || c == '-' || c == '.') && next.size() > 1 && is_digit(next[1]));
    severity level = severity::warning;
    message_text message;
    text_range fix{at, 0}; // a certain fix: replaced by `fixed`; none when empty
    std::string fixed;
    if (gap.find('\r') != std::string_view::npos) {
        message << "a lone CR does not end a line for rigsmith, so " << quote(shown)
                << " is read as part of this value: save the text with LF or CR LF line ends";
    } else if (number_follows && (gap.find('\t') != std::string_view::npos || gap.size() > 1)) {
        // Columns, as a spreadsheet copies them: another value, not the
        // rest of this one.
        message << "a second value follows the number: rigsmith stores " << read << " and ignores " << quote(shown)
                << "; a line holds one key and one value";
    } else if (number_follows) {
        message << quote(read.number, gap, word) << " has a space inside the number: rigsmith stores " << read
                << "; write the number without spaces";
    } else if (find_key_index(word) >= 0) {
        message << "a second key on the line: rigsmith sets only " << quote(read.key.name) << " (to " << read
                << ") and ignores " << quote(shown) << "; put each key on a line of its own";
    } else if (const unit_word* unit = unit_after(read, shown, word); fit_of(read, unit) == unit_fit::elsewhere) {
        message << quote(read.key.name) << " is in " << read.key.unit << ", and " << quote(shown) << " is a unit of "
                << quantity_of(unit->key_unit) << ": rigsmith stores " << read << " and converts no units";
    } else if (conversion converted; converts(read, unit, converted)) {
        say_converted(message, read, shown, converted);
        if (converted.other[0] == '\0' && unit == find_unit_word(shown)) { // one meaning, and nothing more
            std::size_t length = read.number.size() + gap.size();
            fix.at = {at.line, at.column - static_cast<std::int32_t>(length)};
            fix.length = static_cast<std::int32_t>(length + shown.size());
            fixed = joined({converted.value.data(), " ; ", read.number, gap, shown});
        }
    } else {
        level = severity::note;
        message << quote(shown)
                << (c == '#' || next.starts_with("//") ? " is ignored (comments start with ';'): rigsmith stores "
                                                       : " after the number is ignored: rigsmith stores ")
                << read << " and converts no units";
    }
    add_about(report, {at, shown.size()}, level, code_id::trailing_text, message, read);
    if (fix.length > 0)
        report.add_fix(fix, fixed);
}

void check_trailing(check_report& report, const reading& read, std::string_view value, std::size_t end,
                    text_position at)
{
    std::string_view rest = trimmed_end(value.substr(end));
    if (rest.empty())
        return;
    if (!is_white(rest.front())) {
        if (report.wants(code_id::trailing_text, severity::warning))
            report_glued(report, read, rest, shifted(at, end));
        return;
    }
    std::size_t gap = 0;
    while (is_white(rest[gap]))
        ++gap;
    // Only a note is left when the warnings are silenced: asked again there.
    if (report.wants(code_id::trailing_text, severity::warning) || report.wants(code_id::trailing_text, severity::note))
        report_after_space(report, read, rest.substr(0, gap), rest.substr(gap), shifted(at, end + gap));
}

// Text that rigsmith skipped between key and value: "mass<TAB>1500 ; kg"
// leaves no value at all.
bool report_skipped(check_report& report, const number_value& line, const reading& read, std::string_view value)
{
    bool found_number = !read.number.empty();
    code_id code = found_number ? code_id::trailing_text : code_id::not_a_number;
    if (!report.wants(code, severity::warning))
        return found_number;
    message_text message;
    only_a_space_separates(message, read.key.name, line.skipped) << ": rigsmith skips " << quote(line.skipped);
    if (found_number)
        message << " and reads the value from " << quote(trimmed(value));
    else
        message << ", finds no number after the space and stores 0";
    add_about(report, {line.skipped_at, line.skipped.size()}, severity::warning, code, message, read);
    if (std::all_of(line.skipped.begin(), line.skipped.end(), is_white)) // a tab: the space after it separates
        report.add_fix({line.skipped_at, line.skipped.size()}, "");
    return found_number;
}

} // namespace

std::string_view number_stored_text(const car_key& key, const car_record& record, std::string_view written,
                                    number_text& buffer)
{
    if (key.type == PARAM_INT) {
        auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          static_cast<std::int32_t>(record_word(record, key.offset)));
        (void)error;
        return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
    }
    float value = record_float(record, key.offset);
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    if (!written.empty())
        return written;
    shortest_text(value, number_reader::key, buffer);
    return buffer.data();
}

std::string_view check_number_value(check_report& report, const number_value& line, const car_record& record)
{
    const car_key& key = CAR_KEYS[static_cast<std::size_t>(line.key)];
    bool integer = key.type == PARAM_INT;
    std::string_view value = line.value;
    std::size_t lead = 0;
    while (lead < value.size() && is_white(value[lead]))
        ++lead;
    text_position at = shifted(line.at, lead);
    // The float grammar's reading of num_gears says whether a fraction or
    // an exponent was dropped.
    std::size_t decimal_end = integer ? decimal_length(value) : line.read;
    std::size_t integer_end = integer ? line.read : 0;
    std::size_t end = std::max(decimal_end, integer_end);
    reading read{line.key, key, end == 0 ? std::string_view{} : value.substr(lead, end - lead),
                 static_cast<std::int32_t>(record_word(record, key.offset)), record};
    if (!line.skipped.empty() && !report_skipped(report, line, read, value))
        return {};
    if (end == 0) {
        // An empty value is pointed at where it should start.
        report_not_a_number(report, read, value, trimmed(value).empty() ? line.at : at);
        return {};
    }
    if (integer)
        check_integer(report, read, value, integer_end, at);
    else
        check_float_range(report, read, record_float(record, key.offset), at);
    check_trailing(report, read, value, end, line.at);
    return read.number;
}
