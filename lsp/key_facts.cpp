// What the server says of a key (see key_facts.h).
#include "key_facts.h"

#include <array>
#include <memory>

#include "car_layout.h"
#include "check_report.h"
#include "check_values.h"
#include "float_text.h"
#include "key_lookup.h"
#include "line_store.h"
#include "param_table.h"
#include "tire_size.h"
#include "visible_text.h"

namespace {

// The group of each key: the index of its stretch in RECORD_LAYOUT.
constexpr std::array<std::size_t, KEY_COUNT> KEY_GROUPS = [] {
    // Built at compile time. A key gets the group stretch whose bytes [offset, offset + size) hold
    // its offset, the later stretch winning on overlap. A key in no group keeps 0. For example, a
    // stretch at 16 of size 8 takes a key at offset 20.
    std::array<std::size_t, KEY_COUNT> groups{};
    for (std::size_t key = 0; key < KEY_COUNT; ++key)
        for (std::size_t i = 0; i < RECORD_LAYOUT.size(); ++i) {
            const record_stretch& stretch = RECORD_LAYOUT[i];
            if (stretch.kind == stretch_kind::group && CAR_KEYS[key].offset >= stretch.offset &&
                CAR_KEYS[key].offset < stretch.offset + stretch.size)
                groups[key] = i;
        }
    return groups;
}();

const record_stretch* key_word(int key)
{
    // Matched by name, so a key whose name no key_word stretch carries gets null.
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && stretch.name == CAR_KEYS[static_cast<std::size_t>(key)].name)
            return &stretch;
    return nullptr; // a tire size, which has no word of its own
}

std::string tire_value(const tire_text& text)
{
    std::string_view size = trimmed(text.data()); // a short value ends with its line's LF
    float parts[3];
    // The size is read from the untrimmed data; only the shown text is trimmed.
    if (!read_tire_size(text.data(), parts[0], parts[1], parts[2]))
        return code_span(size) + ", which is no tire size: rigsmith fails on it";
    return code_span(size) + ": width " + stored_number_text(parts[0], number_reader::tire) + " mm, aspect ratio " +
           stored_number_text(parts[1], number_reader::tire) + ", rim " + stored_number_text(parts[2], number_reader::tire) + " in";
}

} // namespace

std::string code_span(std::string_view text, std::size_t max_width)
{
    std::string shown;
    append_visible(shown, text, max_width);
    // A fence longer than any run of backquotes inside.
    std::size_t longest = 0;
    // run counts the current stretch of backquotes and resets on any other character. For "a``b"
    // the longest is 2, so the fence is three backquotes.
    for (std::size_t run = 0, i = 0; i < shown.size(); ++i) {
        run = shown[i] == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::string fence(longest + 1, '`');
    // A space pads text that starts or ends with a backquote, so it does not join the fence. For
    // example, "`x" becomes "`` `x ``".
    bool pad = !shown.empty() && (shown.front() == '`' || shown.back() == '`');
    return fence + (pad ? " " : "") + shown + (pad ? " " : "") + fence;
}

std::string key_summary(int key)
{
    const car_key& car = CAR_KEYS[static_cast<std::size_t>(key)];
    std::string text = "**" + std::string(car.name) + "** (" + std::string(car.unit) + "): " +
                       std::string(car.meaning) + "\n\n";
    const record_stretch* word = key_word(key);
    if (word == nullptr)
        text += "No default: rigsmith fails on a text that does not set it.";
    else
        text += "Default " + (car.type == PARAM_INT ? std::string("0")
                                                    : stored_number_text(word->default_value, number_reader::key));
    if (car.plausible.given)
        text += "; plausible from " + stored_number_text(car.plausible.low, number_reader::key) + " to " +
                stored_number_text(car.plausible.high, number_reader::key);
    // Only the sentence with a default gets a closing period here; the no-default sentence has its
    // own.
    return text + (word == nullptr ? "" : ".");
}

std::string stored_value(std::string_view text, int key)
{
    // 64 KiB: on the heap, not the stack.
    auto store = std::make_unique<line_store>();
    read_definition_text(text, *store);
    applied_lines applied;
    // Applying every line fills in the set flags and the record, together with the front and rear
    // tire texts.
    apply_lines(*store, applied);
    const car_key& car = CAR_KEYS[static_cast<std::size_t>(key)];
    bool set = applied.set[static_cast<std::size_t>(key)];
    if (car.type == PARAM_STRING) {
        if (!set)
            return "Never set in this text: rigsmith fails on it.";
        // A string key shows whichever tire text its target names: the front text or the rear.
        return "rigsmith stores " + tire_value(car.target == key_target::front_tire_text ? applied.ftire : applied.rtire);
    }
    number_text buffer;
    // The number comes from the applied record whether the key was set or not, so an unset key
    // shows the default it holds.
    std::string value = code_span(number_stored_text(car, applied.record, "", buffer));
    return set ? "rigsmith stores " + value : "Never set in this text: rigsmith stores the default, " + value;
}

// Unchecked index: key must lie in [0, KEY_COUNT).
std::size_t key_group(int key) { return KEY_GROUPS[static_cast<std::size_t>(key)]; }
