// Checking a definition text (see check.h): the walk over the stored lines,
// which applies each to a record as rigsmith does, and what can only be
// judged once all of them have been applied.
#include "check.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "car_layout.h"
#include "check_keys.h"
#include "check_report.h"
#include "check_text.h"
#include "check_tires.h"
#include "check_values.h"
#include "decimal.h"
#include "ignore_comments.h"
#include "key_lookup.h"
#include "param_table.h"
#include "white_space.h"

namespace {

// What the walk learnt about one key. Only `settings` and `attempted`
// start known; the rest is written by the first line that sets the key,
// before anything reads it (the record starts at no cost that way).
struct key_history {
    std::int32_t settings;      // lines that set it
    bool attempted;             // a line named it but could not be parsed
    text_position first_key_at; // where the key stands on the first line that set it
    text_position last_key_at;  // and on the last
    text_position value_at;     // where the last value starts
    text_position number_at;    // where its first character that is not white space stands
    std::string_view number;    // the last number as written; empty when none
    std::string_view value;     // the last value text, whole: a tire text keeps only its start
    std::string_view skipped;   // what the last line skipped before its value: a tab and more
    text_position skipped_at;
    bool value_warned;          // the last line's checks warned of what its value stores
};

// The messages and the code summaries name the store's limits in words.
static_assert(MAX_LINES == 256 && LINE_LEN == 256 && TIRE_TEXT_LEN == 32);

constexpr int MASS = find_key_index("mass");
constexpr int NUM_GEARS = find_key_index("num_gears");
constexpr std::array<int, 7> GEARS = {find_key_index("g1"), find_key_index("g2"), find_key_index("g3"),
                                      find_key_index("g4"), find_key_index("g5"), find_key_index("g6"),
                                      find_key_index("g7")};
static_assert(MASS >= 0 && NUM_GEARS >= 0 &&
              std::none_of(GEARS.begin(), GEARS.end(), [](int g) { return g < 0; }));

// One check: the record and tire texts that the lines are applied to, as
// rigsmith applies them, and what is known of each key.
struct check_run {
    explicit check_run(const check_options& options) : report(options)
    {
        reset_car_record(record);
        build_param_table(table, record, ftire, rtire);
        for (key_history& key : keys) {
            key.settings = 0;
            key.attempted = false;
        }
    }
    check_run(const check_run&) = delete;
    check_run& operator=(const check_run&) = delete;

    check_report report;
    car_record record;
    tire_text ftire{};
    tire_text rtire{};
    param_table table;
    std::array<key_history, KEY_COUNT> keys;
    std::array<std::string, TIRE_KEYS.size()> tire_sizes; // as read, when they read
    // The key of each line that set one, in file order.
    std::array<std::uint8_t, MAX_LINES> settings;
    std::size_t setting_count = 0;
    // The keys set at all, in the order of the lines that set them last.
    std::array<std::uint8_t, KEY_COUNT> last_set_order;
    std::size_t set_key_count = 0;
};
static_assert(KEY_COUNT <= 255, "a key's index fits a byte");

// The stored value of a key, as a message gives it (see stored_text).
struct stored_value {
    const check_run& run;
    int key;
};

std::string_view key_name(int key) { return CAR_KEYS[static_cast<std::size_t>(key)].name; }

void note_setting(check_run& run, int key, text_position key_at)
{
    key_history& history = run.keys[static_cast<std::size_t>(key)];
    if (history.settings++ == 0)
        history.first_key_at = key_at;
    history.last_key_at = key_at;
    run.settings[run.setting_count++] = static_cast<std::uint8_t>(key);
}

// Orders the keys by the line that set them last. What is reported of a
// key's value once all lines are applied stands on that line: walked in
// this order, those reports come in file order, as the report gives them,
// and putting them there costs nothing.
void order_keys_by_last_setting(check_run& run)
{
    std::array<bool, KEY_COUNT> seen{};
    std::size_t count = 0;
    for (std::size_t i = run.setting_count; i-- > 0;) {
        std::uint8_t key = run.settings[i];
        if (!seen[key]) {
            seen[key] = true;
            run.last_set_order[count++] = key;
        }
    }
    std::reverse(run.last_set_order.begin(), run.last_set_order.begin() + static_cast<std::ptrdiff_t>(count));
    run.set_key_count = count;
}

// A key set on several lines: one warning, on the line whose value counts,
// however often it was set before, and a note where it was first set.
void report_duplicates(check_run& run)
{
    if (!run.report.wants(code_id::duplicate_key, severity::warning))
        return;
    for (std::size_t k = 0; k < run.set_key_count; ++k) {
        std::size_t key = run.last_set_order[k];
        const key_history& history = run.keys[key];
        if (history.settings < 2)
            continue;
        message_text message;
        message << quote(CAR_KEYS[key].name) << " is set again";
        if (history.settings > 2)
            message << " (" << history.settings << " times in all)";
        message << ": rigsmith keeps only this last value; it was first set on line " << history.first_key_at.line;
        std::size_t length = CAR_KEYS[key].name.size();
        run.report.add({history.last_key_at, length}, severity::warning, code_id::duplicate_key, std::move(message).text(),
                       static_cast<int>(key));
        run.report.add_note({history.first_key_at, length}, code_id::duplicate_key, "first set here",
                            static_cast<int>(key));
    }
}

void report_indented(check_report& report, int key, std::string_view value, text_range at)
{
    if (!report.wants(code_id::indented_key, severity::warning))
        return;
    bool tire = CAR_KEYS[static_cast<std::size_t>(key)].type == PARAM_STRING;
    message_text message;
    message << "the line is indented by more spaces than " << quote(key_name(key))
            << " has characters, so rigsmith reads the " << (tire ? "size" : "value") << " from " << quote(trimmed(value))
            << (tire ? "" : " and stores 0") << ": indent with a tab, or not at all";
    // The line stores 0 whatever a later line stores; a tire size is read
    // only once all lines are applied.
    report.add(at, severity::warning, code_id::indented_key, std::move(message).text(), key, tire ? "" : "0");
    // The key at the line's start, where it was meant to be read.
    std::size_t indent = static_cast<std::size_t>(at.length) - key_name(key).size();
    report.add_fix({at.at, indent}, "");
}

// The checks of a stored line's value, once the line has been applied:
// `value` is its value text, of which the conversion read `read` bytes.
void check_value(check_run& run, int key, std::string_view text, const line_split& split, text_position at,
                 std::string_view value, std::size_t read)
{
    key_history& history = run.keys[static_cast<std::size_t>(key)];
    // The search for the space starts at the key's length: an indented
    // line's space can lie before its key, and the value then holds it.
    if (split.space < split.key_start) {
        report_indented(run.report, key, value, {at, split.key_end});
        return;
    }
    std::string_view skipped = text.substr(split.key_end, split.space - split.key_end);
    history.skipped = holds_word(skipped) ? skipped : std::string_view{};
    history.skipped_at = shifted(at, split.key_end);
    if (CAR_KEYS[static_cast<std::size_t>(key)].type == PARAM_STRING)
        return; // converted, and so checked, once all lines are applied
    number_value number{key, value, read, history.value_at, history.skipped, history.skipped_at};
    history.number = check_number_value(run.report, number, run.record);
}

// What check_plain_line read of a plain line (see read_plain_line) that it
// leaves to check_line, a number with more after it (1,500, 2600mm): its
// key and its number, which check_line then need not find again.
struct plain_reading {
    plain_line plain;
    float number;
    std::size_t length; // of the number; 0 when there is none
};

// One stored line (`text`, starting at `at`), applied and checked; `known`,
// when given, is what check_plain_line read of it.
void check_line(check_run& run, std::string_view text, text_position at, const plain_reading* known = nullptr)
{
    line_split split;
    bool parsed = true;
    if (known != nullptr) // split_line finds them where read_plain_line did
        split = {0, known->plain.key_end, known->plain.key_end, known->plain.value_start};
    else
        parsed = split_line(text, split);
    if (split.key_end == split.key_start)
        return; // no word: only a byte order mark was there
    std::string_view word = text.substr(split.key_start, split.key_end - split.key_start);
    text_position key_at = shifted(at, split.key_start);
    int key = known != nullptr ? known->plain.key : find_key_index(word);
    if (key < 0) {
        report_unknown_key(run.report, word, text.substr(split.key_start), key_at);
        return;
    }
    key_history& history = run.keys[static_cast<std::size_t>(key)];
    if (!parsed) {
        history.attempted = true;
        report_no_value(run.report, word, text.substr(split.key_end), shifted(at, split.key_end));
        return;
    }
    std::string_view value = text.substr(split.value_start);
    std::size_t read = 0;
    if (known != nullptr) {
        // Read already, and measured as store_value measures it: the value
        // starts with no white space to count.
        store_float(run.table[static_cast<std::size_t>(key)], known->number);
        read = known->length;
    } else {
        read = store_value(run.table[static_cast<std::size_t>(key)], value);
    }
    note_setting(run, key, key_at);
    std::size_t lead = split.value_start;
    while (lead < text.size() && is_white(text[lead]))
        ++lead;
    history.value_at = shifted(at, split.value_start);
    history.number_at = shifted(at, lead == text.size() ? split.value_start : lead);
    history.value = value;
    history.number = {};
    history.skipped = {};
    // A value that a check of its line already warned of is not judged
    // again against its key's range (see check_ranges).
    std::size_t said = run.report.serious_count();
    check_value(run, key, text, split, at, value, read);
    history.value_warned = run.report.serious_count() != said;
}

// check_line the quick way, for a plain line (see read_plain_line) whose
// number only white space follows. Such a line has nothing to report but,
// once all lines are read, a duplicate; a zero or infinite number is left
// to check_line, which says more about it. False, with nothing done, for
// any other line; `left` then holds what was read of a plain line, for
// check_line, and its `length` is npos for any other line.
bool check_plain_line(check_run& run, const std::array<char, LINE_LEN>& slot, text_position at, plain_reading& left)
{
    left.length = std::string_view::npos;
    plain_line plain;
    if (!read_plain_line(slot, plain) || is_white(slot[plain.value_start]))
        return false;
    const char* const number_text = slot.data() + plain.value_start;
    std::size_t length;
    float number = decimal_to_float(number_text, length);
    const char* rest = number_text + length;
    while (is_white(*rest)) // the zero byte is no white space
        ++rest;
    if (length == 0 || *rest != '\0' || number == 0 || std::isinf(number)) {
        left = {plain, number, length};
        return false;
    }
    store_float(run.table[static_cast<std::size_t>(plain.key)], number);
    note_setting(run, plain.key, at);
    key_history& history = run.keys[static_cast<std::size_t>(plain.key)];
    history.value_at = shifted(at, plain.value_start);
    history.number_at = history.value_at;
    history.number = std::string_view(number_text, length);
    history.skipped = {};
    history.skipped_at = shifted(at, plain.key_end);
    history.value_warned = false;
    return true;
}

void check_lines(check_run& run, const line_store& store, text_encoding encoding)
{
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        const std::array<char, LINE_LEN>& slot = store.line[static_cast<std::size_t>(i)];
        text_position at = store.origin[static_cast<std::size_t>(i)];
        if (at.column > 1 && run.report.wants(code_id::split_line, severity::warning))
            run.report.add(at, severity::warning, code_id::split_line,
                           "this line is longer than 254 characters: rigsmith reads it in pieces of 255 and takes "
                           "the text from here on as a line of its own; break the line");
        // The mark is reported once; the line is checked as it was meant.
        bool marked = i == 0 && encoding == text_encoding::utf8_bom;
        plain_reading read{{}, 0, std::string_view::npos};
        if (!marked && at.column == 1 && check_plain_line(run, slot, at, read))
            continue;
        std::string_view text(slot.data());
        if (marked) {
            text.remove_prefix(UTF8_BOM.size());
            at = shifted(at, UTF8_BOM.size());
        }
        check_line(run, text, at, read.length != std::string_view::npos ? &read : nullptr);
    }
}

void check_tires(check_run& run)
{
    for (std::size_t t = 0; t < TIRE_KEYS.size(); ++t) {
        const tire_key& tire = TIRE_KEYS[t];
        int key = find_key_index(tire.name);
        const key_history& history = run.keys[static_cast<std::size_t>(key)];
        if (history.settings > 0) {
            const tire_text& text = tire.target == key_target::front_tire_text ? run.ftire : run.rtire;
            run.tire_sizes[t] =
                check_tire_size(run.report, {key, text, history.value, history.value_at, history.skipped, history.skipped_at});
        } else if (!history.attempted) {
            message_text message;
            message << quote(tire.name) << " is never set: rigsmith needs both tire sizes; add a line such as "
                    << quote(tire.name, " ", EXAMPLE_TIRE_SIZE);
            run.report.add(WHOLE_TEXT_RANGE, severity::error, code_id::missing_tire, std::move(message).text());
        }
    }
}

// The value that the record holds for `key`, as text (see
// number_stored_text), a tire size as it reads; in `buffer` where it is
// made.
std::string_view stored_text(const check_run& run, int key, number_text& buffer)
{
    const car_key& car = CAR_KEYS[static_cast<std::size_t>(key)];
    if (car.type == PARAM_STRING)
        return run.tire_sizes[car.target == key_target::front_tire_text ? 0 : 1];
    return number_stored_text(car, run.record, run.keys[static_cast<std::size_t>(key)].number, buffer);
}

// The same, for a message: written into it.
message_text& operator<<(message_text& message, const stored_value& value)
{
    number_text buffer;
    return message << stored_text(value.run, value.key, buffer);
}

// Starts a message about a key's value: "'mass' is 0" when a line set it,
// "'mass' is never set, so it is 0" when none did.
message_text& value_is(message_text& message, const check_run& run, int key)
{
    bool set = run.keys[static_cast<std::size_t>(key)].settings > 0;
    return message << quote(key_name(key)) << (set ? " is " : " is never set, so it is ") << stored_value{run, key};
}

// Where a value is reported: at its number on the line that set it last,
// or, for a key never set, at the text as a whole.
text_range value_position(const check_run& run, int key)
{
    const key_history& history = run.keys[static_cast<std::size_t>(key)];
    if (history.settings == 0)
        return WHOLE_TEXT_RANGE;
    return {history.number_at, std::max<std::size_t>(history.number.size(), 1)};
}

void report_implausible(check_run& run, int key, message_text& message)
{
    run.report.add(value_position(run, key), severity::warning, code_id::implausible, std::move(message).text(), key);
}

float gear_ratio(const check_run& run, std::size_t g)
{
    return record_float(run.record, CAR_KEYS[static_cast<std::size_t>(GEARS[g])].offset);
}

// The ratios of a car with `gears` forward gears, each gear on its own
// line: greater than 0, falling from g1 to the top gear, and none set
// beyond it (a car with four gears never uses g5).
void check_gear_ratios(check_run& run, std::int32_t gears)
{
    auto top = static_cast<std::size_t>(gears);
    for (std::size_t g = 0; g < top; ++g) {
        float ratio = gear_ratio(run, g);
        bool rises = g > 0 && ratio > 0 && gear_ratio(run, g - 1) > 0 && ratio >= gear_ratio(run, g - 1);
        if (!(ratio < 0) && !rises)
            continue; // the message costs an allocation: only where one is said
        message_text message;
        if (ratio < 0) {
            value_is(message, run, GEARS[g]) << ": a forward gear's ratio is greater than 0";
            report_implausible(run, GEARS[g], message);
        } else {
            value_is(message, run, GEARS[g]) << ", not below " << quote(key_name(GEARS[g - 1])) << " ("
                                             << stored_value{run, GEARS[g - 1]} << "): the ratios fall from 'g1' to "
                                             << quote(key_name(GEARS[top - 1])) << ", the top gear; are two swapped?";
            report_implausible(run, GEARS[g], message);
        }
    }
    for (std::size_t g = top; g < GEARS.size(); ++g) {
        if (gear_ratio(run, g) == 0 || run.keys[static_cast<std::size_t>(GEARS[g])].settings == 0)
            continue;
        message_text message;
        value_is(message, run, GEARS[g]) << ", but 'num_gears' is " << gears << ": a car with " << gears
                                         << (gears == 1 ? " gear" : " gears") << " never uses "
                                         << quote(key_name(GEARS[g])) << "; set 'num_gears' to " << static_cast<std::int32_t>(g + 1)
                                         << " or more, or leave the ratio out";
        report_implausible(run, GEARS[g], message);
    }
}

// The number that `written` means if its points separate thousands, as
// they do in much of Europe (1.500, 147.000): digits, then groups of a
// point and three digits; empty when it is no such number.
std::string without_thousands_points(std::string_view written)
{
    std::size_t first = written.find('.');
    if (first == 0 || first > 3 || (written.size() - first) % 4 != 0)
        return {};
    std::string digits;
    for (std::size_t i = 0; i < written.size(); ++i) {
        bool point = i >= first && (i - first) % 4 == 0;
        if (point ? written[i] != '.' : written[i] < '0' || written[i] > '9')
            return {};
        if (!point)
            digits += written[i];
    }
    return digits;
}

bool inside(const plausible_range& range, float value) { return value >= range.low && value <= range.high; }

// A value outside its key's plausible range, and where the text shows
// why, the likely cause: "'mass' is 1.5 kg, outside what any car has (50
// to 60,000 kg): if '.' separates thousands here, write 1500".
void report_outside_range(check_run& run, int key, float value)
{
    const car_key& car = CAR_KEYS[static_cast<std::size_t>(key)];
    const plausible_range& range = car.plausible;
    std::string_view written = run.keys[static_cast<std::size_t>(key)].number;
    message_text message;
    message << quote(car.name) << " is " << plain_float{value};
    if (car.unit.starts_with("share")) {
        message << ", outside 0 to 1: it is the " << car.meaning;
        // 53 or 12.5 is likely a percentage; 1.5 could be anything.
        double percent = decimal_to_double(written);
        if (percent <= 100 && (percent >= 10 || (percent > 1 && percent == std::floor(percent))))
            message << "; if " << written << " is a percentage, write " << plain_float{percent / 100};
        report_implausible(run, key, message);
        return;
    }
    message << ' ' << car.unit << ", outside what any car has (" << plain_float{range.low} << " to "
            << plain_float{range.high} << ' ' << car.unit << ')';
    std::string thousands = without_thousands_points(written);
    if (!thousands.empty() && inside(range, decimal_to_float(thousands)))
        message << ": if '.' separates thousands here, write " << thousands;
    report_implausible(run, key, message);
}

// Values outside their key's plausible range, each where it was set. A key
// left at its default is no mistake of the text, and a line that already
// warned of what its value stores is not warned of again.
void check_ranges(check_run& run)
{
    for (std::size_t k = 0; k < run.set_key_count; ++k) {
        std::size_t key = run.last_set_order[k];
        const key_history& history = run.keys[key];
        if (!CAR_KEYS[key].plausible.given || history.settings == 0 || history.value_warned)
            continue;
        float value = record_float(run.record, CAR_KEYS[key].offset);
        if (!std::isinf(value) && !inside(CAR_KEYS[key].plausible, value)) // infinity: out-of-range says it
            report_outside_range(run, static_cast<int>(key), value);
    }
}

// Values no working car has. Kept certain: a matter of taste is no
// warning.
void check_plausible(check_run& run)
{
    if (!run.report.wants(code_id::implausible, severity::warning))
        return;
    const car_record& record = run.record;
    check_ranges(run);
    if (run.keys[MASS].settings == 0) {
        message_text message;
        value_is(message, run, MASS) << ": no car has a mass of 0 or less";
        report_implausible(run, MASS, message);
    }
    auto gears = static_cast<std::int32_t>(record_word(record, CAR_KEYS[NUM_GEARS].offset));
    if (gears < 1 || gears > static_cast<std::int32_t>(GEARS.size())) {
        message_text message;
        value_is(message, run, NUM_GEARS) << ": a car has 1 to 7 forward gears (g1 to g7)";
        report_implausible(run, NUM_GEARS, message);
    } else {
        // Gears set to 0 each where they are set; those never set together.
        std::vector<int> unset;
        for (std::int32_t g = 0; g < gears; ++g) {
            int gear = GEARS[static_cast<std::size_t>(g)];
            if (record_float(record, CAR_KEYS[static_cast<std::size_t>(gear)].offset) != 0)
                continue;
            if (run.keys[static_cast<std::size_t>(gear)].settings == 0) {
                unset.push_back(gear);
                continue;
            }
            message_text message;
            value_is(message, run, gear) << " while 'num_gears' is " << gears << ": every forward gear needs a ratio";
            report_implausible(run, gear, message);
        }
        if (!unset.empty()) {
            message_text message;
            for (std::size_t i = 0; i < unset.size(); ++i)
                message << (i == 0 ? "" : i + 1 == unset.size() ? " and " : ", ") << quote(key_name(unset[i]));
            message << (unset.size() == 1 ? " is never set, so it is 0" : " are never set, so they are 0")
                    << ", while 'num_gears' is " << gears << ": every forward gear needs a ratio";
            // On the line that asks for them, when one does.
            bool asked = run.keys[static_cast<std::size_t>(NUM_GEARS)].settings > 0;
            int key = asked ? NUM_GEARS : unset.front();
            run.report.add(value_position(run, key), severity::warning, code_id::implausible, std::move(message).text(), key);
        }
        check_gear_ratios(run, gears);
    }
}

void note_unset_keys(check_run& run)
{
    if (!run.report.wants(code_id::unset_key, severity::note))
        return;
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (run.keys[key].settings > 0 || CAR_KEYS[key].type == PARAM_STRING)
            continue; // a tire size never set is an error of its own
        message_text message;
        message << quote(CAR_KEYS[key].name) << " is never set, so rigsmith stores its default";
        run.report.add(WHOLE_TEXT_RANGE, severity::note, code_id::unset_key, std::move(message).text(), static_cast<int>(key));
    }
}

} // namespace

check_result check_definition(std::string_view bytes, const check_options& options)
{
    if (is_car_file(bytes)) {
        // Its record read as text is noise: one error says what it is.
        check_report report(options);
        report_car_file(report, bytes.size());
        return report.finish([](int) { return std::string(); });
    }
    // 64 KiB: on the heap, not the stack, which is small in a browser.
    std::unique_ptr<line_store> store(new line_store);
    bool complete = read_definition_text(bytes, *store);
    check_run run(options);
    // A line has at most a few diagnostics, nearly always none.
    run.report.reserve(2 * static_cast<std::size_t>(store->line_count) + 16);
    text_encoding encoding = encoding_of(bytes);
    if (encoding == text_encoding::utf8_bom)
        report_utf8_bom(run.report);
    if (encoding != text_encoding::utf16)
        check_hidden_text(run.report, bytes);
    if (!complete)
        run.report.add(store->overflow, severity::error, code_id::too_many_lines,
                       "the text has more than 256 definition lines, and rigsmith refuses it from here on (after "
                       "the 256th, even a blank or comment line is one too many)");
    check_lines(run, *store, encoding);
    order_keys_by_last_setting(run);
    report_duplicates(run);
    // Tires, plausibility and unset keys need the whole text.
    if (complete) {
        check_tires(run);
        check_plausible(run);
        note_unset_keys(run);
    }
    if (encoding == text_encoding::utf16) {
        // Read as bytes, a UTF-16 text is zero bytes and fragments: what it
        // says about line 1 or the text as a whole is noise.
        bool fails = run.report.has_error();
        if (fails)
            run.report.drop_if([](const diagnostic& d) { return d.line == 1 || about_whole_text(d); });
        report_utf16(run.report, fails);
    } else if (std::size_t first_cr = first_lone_cr_line_end(bytes); first_cr != std::string_view::npos) {
        // The whole text is one line, and what the checker says of its
        // pieces is noise: one diagnostic says why.
        bool fails = run.report.has_error();
        run.report.drop_if([](const diagnostic&) { return true; });
        report_lone_cr_line_ends(run.report, first_cr, fails);
    } else {
        // Not in a UTF-16 text, whose comments are no bytes rigcheck reads,
        // nor in one of lone CR line ends, which rigsmith reads as one line:
        // the one diagnostic there stands.
        apply_ignore_comments(run.report, bytes);
    }
    return run.report.finish([&](int key) {
        number_text buffer;
        return std::string(stored_text(run, key, buffer));
    });
}
