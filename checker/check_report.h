// What the parts of the checker share: the codes by number, the list of
// diagnostics being gathered, and the small pieces messages are made of.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class message_text;

// The diagnostics of one check, gathered in any order and put in file
// order at the end.
//
// A text may hold a mistake on each of its 256 lines, and checking runs on
// every keystroke in an editor: what is gathered costs no allocation of its
// own. The messages, stored values and replacements of all diagnostics are
// written one after another into one text buffer, and each diagnostic is
// made as it is added, as the result holds it, viewing that buffer (which
// takes the views along in the rare case that it grows). finish() only
// fills in the stored values and, where the diagnostics did not come in
// file order, puts them in it; the result takes over what was gathered.
class check_report {
public:
    explicit check_report(const check_options& options) : options_(options) {}
    check_report(const check_report&) = delete;
    check_report& operator=(const check_report&) = delete;

    // Room for `count` diagnostics and `text_bytes` of their texts, so that
    // gathering them moves none.
    void reserve(std::size_t count, std::size_t text_bytes);

    // Whether a diagnostic of this code and severity would be kept: worth
    // asking before a message is composed. Inline, as every diagnostic
    // asks it once or twice.
    bool wants(code_id code, severity level) const
    {
        if (level == severity::error)
            return true;
        if (code == code_id::unset_key && !options_.all_notes)
            return false;
        return (options_.silenced >> static_cast<unsigned>(code) & 1u) == 0;
    }

    // Adds a diagnostic about the key with index `key` in CAR_KEYS (its
    // stored value, the key's value once the whole text is applied, is
    // filled in at the end), or about no key (-1). `message` is the last
    // message_text begun on this report, or a text that stays as it is.
    void add(text_range at, severity level, code_id code, const message_text& message, int key = -1);
    void add(text_range at, severity level, code_id code, std::string_view message, int key = -1);

    // The same for a diagnostic about one line's value, whose stored value
    // is `stored`, what that line stores (a later line may set the key
    // again).
    void add(text_range at, severity level, code_id code, const message_text& message, int key,
             std::string_view stored);

    // Adds a note that belongs to the diagnostic added last: it follows that
    // one wherever the note itself stands. Dropped with it.
    void add_note(text_range at, code_id code, std::string_view message, int key = -1);

    // Gives the diagnostic added last a fix: the bytes of `at` replaced by
    // `replacement`. Nothing when that diagnostic was dropped.
    void add_fix(text_range at, std::string_view replacement);

    bool has_error() const;

    // How many errors and warnings have been kept so far: a check that
    // follows another on the same value asks whether it said something.
    std::size_t serious_count() const { return serious_; }

    // Drops every diagnostic for which `drop(d)` is true (with its notes).
    template <class Predicate> void drop_if(Predicate drop)
    {
        std::size_t kept = 0;
        bool parent_dropped = false;
        for (std::size_t i = 0; i < found_.size(); ++i) {
            bool gone = found_[i].related ? parent_dropped : drop(std::as_const(found_[i]));
            if (!found_[i].related)
                parent_dropped = gone;
            if (!gone) {
                found_[kept] = found_[i];
                order_[kept++] = order_[i];
            }
        }
        found_.resize(kept);
        order_.resize(kept);
    }

    // The diagnostics in file order, each with the stored value of its key
    // as `stored_text(key)` gives it (a std::string_view, read before the
    // next call) where none was given. Called once, at the end: the result
    // takes what the report gathered.
    template <class StoredText> check_result finish(StoredText stored_text)
    {
        // The stored values are written after the texts gathered, each once
        // for a run of diagnostics about one key (a warning and its note).
        std::size_t last = found_.size(); // the diagnostic whose value was written last
        for (std::size_t i = 0; i < found_.size(); ++i) {
            std::int32_t key = order_[i].key;
            if (key < 0 || !found_[i].stored.empty())
                continue;
            if (last < found_.size() && order_[last].key == key) {
                found_[i].stored = found_[last].stored;
            } else {
                found_[i].stored = keep_text(stored_text(static_cast<int>(key)));
                last = i;
            }
        }
        return make_result();
    }

private:
    friend class message_text;

    // Where a diagnostic of found_ goes in file order, and the key it is
    // about. Ordered by place (line, then column), then rank (group, then
    // serial number): a note takes its parent's place, and its parent's
    // serial number is its group. Each pair is packed into one number, so
    // that two compare in one step.
    struct order_key {
        std::uint64_t place;
        std::uint64_t rank;
        std::int32_t key;
    };

    // Room for `count` bytes at the end of text_, which grows whole when it
    // is full; what is written there is kept by adding to used_.
    char* room(std::size_t count)
    {
        if (count > capacity_ - used_)
            grow(count);
        return text_.get() + used_;
    }
    void append(const char* bytes, std::size_t count)
    {
        std::memcpy(room(count), bytes, count);
        used_ += count;
    }
    // Moves text_ to a larger buffer, and the views of it along.
    void grow(std::size_t count);
    // Here, where the callers see it: a stored value or replacement is a
    // few bytes, and a call cost as much as copying them.
    std::string_view keep_text(std::string_view words)
    {
        std::size_t at = used_;
        append(words.data(), words.size());
        return {text_.get() + at, words.size()};
    }
    // Whether a diagnostic of this code and severity is kept; if so, the
    // next one added is the parent of the notes and fixes that follow.
    bool start(code_id code, severity level);
    // Always inlined into the few functions of check_report.cpp that call
    // it: a diagnostic is added through two calls already, and this one
    // passed six arguments to copy them into one record.
    [[gnu::always_inline]] inline void put(text_range at, severity level, code_id code, std::string_view message,
                                           int key, bool is_note, std::string_view stored = {});
    // The result of finish(): found_ in file order.
    check_result make_result();
    // The indexes of found_ in file order; empty when it is in that order.
    std::vector<std::uint32_t> file_order() const;

    const check_options& options_;
    std::vector<diagnostic> found_;
    std::vector<order_key> order_; // of found_, index for index
    std::vector<text_fix> fixes_;   // viewed by found_'s fixes
    std::unique_ptr<char[]> text_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t serious_ = 0;
    bool last_dropped_ = false;
    std::size_t last_parent_ = 0; // index of the diagnostic added last by add()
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

// A message, put together piece by piece straight into the text of the
// report it is for, and handed to that report's add(). One message is
// composed at a time on a report: the next one begins where it ends.
class message_text {
public:
    explicit message_text(check_report& report) : report_(report), start_(report.used_) {}
    message_text(const message_text&) = delete;
    message_text& operator=(const message_text&) = delete;

    message_text& operator<<(std::string_view words)
    {
        report_.append(words.data(), words.size());
        return *this;
    }
    message_text& operator<<(char c) { return *this << std::string_view(&c, 1); }
    message_text& operator<<(const char* words) { return *this << std::string_view(words); }
    message_text& operator<<(std::int64_t number);
    message_text& operator<<(std::int32_t number) { return *this << static_cast<std::int64_t>(number); }
    message_text& operator<<(const quote& q);
    message_text& operator<<(const shown& text);
    message_text& operator<<(const grouped& number);
    message_text& operator<<(plain_float number);

    // The message so far.
    std::string_view text() const { return {report_.text_.get() + start_, report_.used_ - start_}; }

private:
    friend class check_report;

    message_text& quote_slowly(const quote& q);

    check_report& report_;
    std::size_t start_; // where the message starts in the report's text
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

// `text` without white space at either end, or at its end only.
std::string_view trimmed(std::string_view text);
std::string_view trimmed_end(std::string_view text);
