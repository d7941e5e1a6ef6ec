// What the parts of the checker share: the codes by number, the list of
// diagnostics being gathered, and the small pieces messages are made of.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "append_number.h"
#include "diagnostic.h"
#include "float_text.h"
#include "line_store.h"

// Stands in a constant expression only where a code name is wrong: the
// build then stops at it.
void no_check_code_has_this_name();

// The index in CHECK_CODES of the code named `name`.
consteval std::uint8_t code_index(std::string_view name)
{
    for (std::size_t i = 0; i < CHECK_CODE_COUNT; ++i)
        if (CHECK_CODES[i].name == name)
            return static_cast<std::uint8_t>(i);
    no_check_code_has_this_name();
    return 0;
}

// The codes by number, each its entry's index in CHECK_CODES.
enum class code_id : std::uint8_t {
    unknown_key = code_index("unknown-key"),
    no_value = code_index("no-value"),
    bad_tire = code_index("bad-tire"),
    missing_tire = code_index("missing-tire"),
    too_many_lines = code_index("too-many-lines"),
    encoding = code_index("encoding"),
    line_ends = code_index("line-ends"),
    car_file = code_index("car-file"),
    not_a_number = code_index("not-a-number"),
    trailing_text = code_index("trailing-text"),
    indented_key = code_index("indented-key"),
    duplicate_key = code_index("duplicate-key"),
    integer_value = code_index("integer-value"),
    out_of_range = code_index("out-of-range"),
    split_line = code_index("split-line"),
    text_ignored = code_index("text-ignored"),
    implausible = code_index("implausible"),
    unset_key = code_index("unset-key"),
    unused_ignore = code_index("unused-ignore"),
};

// The position `offset` bytes after `at` on the same line: within a stored
// line, every character but a final LF is one byte of the file.
constexpr text_position shifted(text_position at, std::size_t offset)
{
    return {at.line, at.column + static_cast<std::int32_t>(offset)};
}

// Where a problem of the whole text is reported.
inline constexpr text_position WHOLE_TEXT = {WHOLE_TEXT_LINE, WHOLE_TEXT_COLUMN};

// The bytes a diagnostic is about: `length` of them from `at`, on one line.
// A bare position stands for its one byte; a problem of the whole text has
// no bytes (length 0).
struct text_range {
    text_range(text_position start, std::size_t bytes = 1) : at(start), length(static_cast<std::int32_t>(bytes)) {}
    text_position at;
    std::int32_t length;
};

// The whole text's range: no bytes, at line 1, column 1.
inline const text_range WHOLE_TEXT_RANGE{WHOLE_TEXT, 0};

// The diagnostics of one check, gathered in any order and put in file
// order at the end.
class check_report {
public:
    explicit check_report(const check_options& options) : options_(options) {}
    check_report(const check_report&) = delete;
    check_report& operator=(const check_report&) = delete;

    // Room for `count` diagnostics, so that gathering them moves none.
    void reserve(std::size_t count) { found_.reserve(count); }

    // Whether a diagnostic of this code and severity would be kept: worth
    // asking before a message is composed.
    bool wants(code_id code, severity level) const;

    // Adds a diagnostic about the key with index `key` in CAR_KEYS, or
    // about no key (-1). Its stored value is `stored`, what the line it is
    // about stores (a later line may set the key again); when that is
    // empty, the key's value once the whole text is applied, filled in at
    // the end.
    void add(text_range at, severity level, code_id code, std::string message, int key = -1,
             std::string stored = {});

    // Adds a note that belongs to the diagnostic added last: it follows that
    // one wherever the note itself stands. Dropped with it.
    void add_note(text_range at, code_id code, std::string message, int key = -1);

    // Gives the diagnostic added last a fix: the bytes of `at` replaced by
    // `replacement`. Nothing when that diagnostic was dropped.
    void add_fix(text_range at, std::string replacement);

    bool has_error() const;

    // How many errors and warnings have been kept so far: a check that
    // follows another on the same value asks whether it said something.
    std::size_t serious_count() const { return serious_; }

    // Drops every diagnostic for which `drop(d)` is true (with its notes).
    template <class Predicate> void drop_if(Predicate drop)
    {
        std::vector<gathered> kept;
        bool parent_dropped = false;
        for (gathered& g : found_) {
            if (!g.found.related)
                parent_dropped = drop(std::as_const(g.found));
            if (!parent_dropped)
                kept.push_back(std::move(g));
        }
        found_ = std::move(kept);
    }

    // The diagnostics in file order; one about a key that was given no
    // stored value gets the one `stored_text(key)` gives. Called once, at
    // the end.
    template <class StoredText> check_result finish(StoredText stored_text)
    {
        for (gathered& g : found_)
            if (g.key >= 0 && g.found.stored.empty())
                g.found.stored = stored_text(g.key);
        return in_file_order();
    }

private:
    // Where a diagnostic goes in file order: by place (line, then column),
    // then by group, then by serial number. A note takes its parent's
    // place, and its parent's serial number is its group.
    struct order_key {
        std::int32_t line;
        std::int32_t column;
        std::uint32_t group;
        std::uint32_t serial;
        auto operator<=>(const order_key&) const = default;
    };
    struct gathered {
        diagnostic found;
        int key;
        order_key order;
    };

    // Whether a diagnostic of this code and severity is kept; if so, the
    // next one added is the parent of the notes and fixes that follow.
    bool start(code_id code, severity level);
    void put(text_range at, severity level, code_id code, std::string&& message, int key, std::string&& stored);
    check_result in_file_order();

    const check_options& options_;
    std::vector<gathered> found_;
    std::size_t serious_ = 0;
    bool last_dropped_ = false;
    // Counted apart from found_, which drop_if shortens: a diagnostic added
    // after a drop still gets a serial number of its own.
    std::uint32_t next_serial_ = 0;
};

// A quote of the user's text in a message: in single quotes, made visible
// (see visible_text.h), cut short with "..." when it is long. Up to three
// pieces are quoted as one text.
struct quote {
    quote(std::string_view a, std::string_view b = {}, std::string_view c = {}) : parts{a, b, c} {}
    std::string_view parts[3];
};

// The user's text in a message without quotes, made visible and cut short
// as a quote is: where quotes would stand in the way (a comment to write).
struct shown {
    std::string_view text;
};

// A number for people, thousands grouped with commas from five digits on
// (146,903, but 1420); a number to write is given plain.
struct grouped {
    std::string_view number; // plain decimal, as rounded_text writes it
};

// A number for people, rounded as rounded_text rounds it, and grouped.
struct plain_float {
    double value;
};

// Significant digits of a number that a message works out (a converted
// value, a range's bound): more than any factor is known to, and few
// enough to read at a glance.
inline constexpr int MESSAGE_DIGITS = 6;

// `number` rounded to MESSAGE_DIGITS significant digits (all of its whole
// part when that is longer), in plain notation, which rigsmith reads. Made
// with integer digits, as shortest_text, which searches, costs a hundred
// times more: a text can hold 256 such numbers. False when it is beyond
// a float.
bool rounded_text(double number, number_text& out);

// A message, put together piece by piece.
class message_text {
public:
    // Room for a message of a line or two, which would otherwise be moved
    // to larger room four times as it is put together.
    message_text() { text_.reserve(TYPICAL_BYTES); }

    message_text& operator<<(std::string_view words)
    {
        text_ += words;
        return *this;
    }
    message_text& operator<<(char c)
    {
        text_ += c;
        return *this;
    }
    message_text& operator<<(const char* words) { return *this << std::string_view(words); }
    message_text& operator<<(std::int64_t number)
    {
        append_number(text_, number);
        return *this;
    }
    message_text& operator<<(std::int32_t number) { return *this << static_cast<std::int64_t>(number); }
    message_text& operator<<(const quote& q);
    message_text& operator<<(const shown& text);
    message_text& operator<<(const grouped& number);
    message_text& operator<<(plain_float number);

    const std::string& text() const& { return text_; }
    // The message, given up to whoever keeps it.
    std::string text() && { return std::move(text_); }

private:
    static constexpr std::size_t TYPICAL_BYTES = 200;

    std::string text_;
};

// Characters that look like a space, or like nothing, but are none for
// rigsmith: typed by keyboards and office programs as thousands separators
// (1 180) and between words. The single byte 0xA0 is the no-break space of
// the Latin-1 and Windows code pages.
struct space_lookalike {
    std::string_view bytes;
    std::string_view name;
};

// The one that `text` starts with; null when none does.
const space_lookalike* space_lookalike_at(std::string_view text);

// The start of a message about a key followed by white space other than a
// space, or by a space_lookalike, `after_key` being what follows the key:
// "'KEY' is followed by a tab, but only a space separates key and value".
message_text& only_a_space_separates(message_text& message, std::string_view key, std::string_view after_key);

// The tire size that messages give as an example.
inline constexpr std::string_view EXAMPLE_TIRE_SIZE = "225/50 R16";

// The pieces one after another, as one string.
std::string joined(std::initializer_list<std::string_view> pieces);

// `text` without white space at either end, or at its end only.
std::string_view trimmed(std::string_view text);
std::string_view trimmed_end(std::string_view text);
