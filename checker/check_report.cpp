// Gathering diagnostics and putting them in file order.
#include "check_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numeric>
#include <tuple>

#include "float_text.h"
#include "short_copy.h"
#include "visible_text.h"
#include "white_space.h"

namespace {

// Columns of the user's text quoted in a message; the source line below
// the message shows all of it.
constexpr std::size_t QUOTE_WIDTH = 40;

} // namespace

void check_report::reserve(std::size_t count, std::size_t text_bytes)
{
    found_.reserve(count);
    order_.reserve(count);
    fixes_.reserve(count);
    if (text_bytes > capacity_ - used_)
        grow(text_bytes);
}

void check_report::grow(std::size_t count)
{
    std::size_t capacity = std::max({used_ + count, 2 * capacity_, std::size_t{4096}});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (used_ > 0)
        std::memcpy(grown.get(), text_.get(), used_);
    auto moved = [&](std::string_view view) {
        return view.data() == nullptr ? view : std::string_view(grown.get() + (view.data() - text_.get()), view.size());
    };
    for (diagnostic& d : found_) {
        d.message = moved(d.message);
        d.stored = moved(d.stored);
    }
    for (text_fix& fix : fixes_)
        fix.replacement = moved(fix.replacement);
    text_ = std::move(grown);
    capacity_ = capacity;
}

bool check_report::start(code_id code, severity level)
{
    last_dropped_ = !wants(code, level);
    if (last_dropped_)
        return false; // and so are its notes
    last_parent_ = found_.size();
    return true;
}

namespace {

// `high` and `low` as one number that orders as the pair does.
std::uint64_t packed(std::int32_t high, std::int32_t low)
{
    constexpr std::uint32_t SIGN = 0x80000000u; // flipped: a negative number comes first
    return std::uint64_t{static_cast<std::uint32_t>(high) ^ SIGN} << 32 | (static_cast<std::uint32_t>(low) ^ SIGN);
}

} // namespace

void check_report::add(text_range at, severity level, code_id code, const message_text& message, int key)
{
    if (start(code, level))
        put(at, level, code, {text_.get() + message.start_, used_ - message.start_}, key, false);
    else
        used_ = message.start_; // the message is the last text written
}

void check_report::add(text_range at, severity level, code_id code, std::string_view message, int key)
{
    if (start(code, level))
        put(at, level, code, keep_text(message), key, false);
}

void check_report::add(text_range at, severity level, code_id code, const message_text& message, int key,
                       std::string_view stored)
{
    if (!start(code, level)) {
        used_ = message.start_;
        return;
    }
    std::size_t length = used_ - message.start_;
    std::string_view kept = keep_text(stored); // may move the buffer: the message is viewed after it
    put(at, level, code, {text_.get() + message.start_, length}, key, false, kept);
}

inline void check_report::put(text_range at, severity level, code_id code, std::string_view message, int key,
                              bool is_note, std::string_view stored)
{
    serious_ += level != severity::note;
    std::uint32_t serial = next_serial_++;
    order_key order{packed(at.at.line, at.at.column), std::uint64_t{serial} << 32 | serial, key};
    if (is_note) {
        // In its parent's place, in the group of its parent's serial number.
        const order_key& parent = order_[last_parent_];
        order.place = parent.place;
        order.rank = (parent.rank & ~std::uint64_t{0xFFFFFFFF}) | serial;
    }
    found_.push_back({at.at.line, at.at.column, at.at.line, at.at.column + at.length, level, is_note,
                      CHECK_CODES[static_cast<std::size_t>(code)].name, message, stored, {}});
    order_.push_back(order);
}

void check_report::add_note(text_range at, code_id code, std::string_view message, int key)
{
    if (last_dropped_ || found_.empty())
        return;
    put(at, severity::note, code, keep_text(message), key, true);
}

void check_report::add_fix(text_range at, std::string_view replacement)
{
    if (last_dropped_ || found_.empty())
        return;
    std::string_view kept = keep_text(replacement);
    if (fixes_.size() == fixes_.capacity()) {
        // The diagnostics view fixes_: they move with it.
        std::vector<text_fix> grown;
        grown.reserve(std::max<std::size_t>(2 * fixes_.size(), 16));
        grown.assign(fixes_.begin(), fixes_.end());
        for (diagnostic& d : found_)
            if (!d.fixes.empty())
                d.fixes = {grown.data() + (d.fixes.data() - fixes_.data()), d.fixes.size()};
        fixes_.swap(grown);
    }
    // The fixes of one diagnostic are added together, right after it.
    diagnostic& parent = found_[last_parent_];
    const text_fix* first = parent.fixes.empty() ? fixes_.data() + fixes_.size() : parent.fixes.data();
    parent.fixes = {first, parent.fixes.size() + 1};
    fixes_.push_back({at.at.line, at.at.column, at.at.column + at.length, kept});
}

bool check_report::has_error() const
{
    return std::any_of(found_.begin(), found_.end(), [](const diagnostic& d) { return d.level == severity::error; });
}

check_result check_report::make_result()
{
    std::vector<std::uint32_t> order = file_order();
    if (!order.empty()) {
        std::vector<diagnostic> sorted;
        sorted.reserve(order.size());
        for (std::uint32_t i : order)
            sorted.push_back(found_[i]);
        found_.swap(sorted);
    }
    return check_result(std::move(text_), std::move(fixes_), std::move(found_));
}

std::vector<std::uint32_t> check_report::file_order() const
{
    const order_key* const keys = order_.data();
    auto before = [keys](std::uint32_t i, std::uint32_t j) {
        return keys[i].place < keys[j].place || (keys[i].place == keys[j].place && keys[i].rank < keys[j].rank);
    };
    // The lines are checked in file order, and what needs the whole text
    // is reported after them, each part in file order or nearly: the
    // diagnostics come as a few runs in order, merged two by two. No two
    // compare equal (serial numbers differ), so any merge gives the one
    // order.
    auto count = static_cast<std::uint32_t>(found_.size());
    std::uint32_t first_out = 1;
    while (first_out < count && !before(first_out, first_out - 1))
        ++first_out;
    if (first_out >= count)
        return {}; // most texts
    // The first run, the lines' own, holds most of them: the runs after it
    // are merged among themselves first, and with it only once, at the end.
    std::vector<std::uint32_t> runs{first_out};
    for (std::uint32_t i = first_out + 1; i < count; ++i)
        if (before(i, i - 1))
            runs.push_back(i);
    runs.push_back(count);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::vector<std::uint32_t> merged(order); // the first run stands in both
    while (runs.size() > 2) {
        std::size_t kept = 1;
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            auto from = order.begin() + runs[r];
            auto middle = order.begin() + runs[r + 1];
            auto to = r + 2 < runs.size() ? order.begin() + runs[r + 2] : middle;
            std::merge(from, middle, middle, to, merged.begin() + runs[r], before);
            runs[kept++] = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
        }
        runs.resize(kept);
        order.swap(merged);
    }
    auto rest = order.begin() + first_out;
    std::merge(order.begin(), rest, rest, order.end(), merged.begin(), before);
    return merged;
}

message_text& message_text::operator<<(std::int64_t number)
{
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

message_text& message_text::operator<<(const quote& q)
{
    // Short plain ASCII, nearly every quote, goes as it is; anything else
    // through the rules of visible_text.h. Its pieces, a few bytes each,
    // are copied without a call and checked together once copied.
    std::size_t width = q.parts[0].size() + q.parts[1].size() + q.parts[2].size();
    if (width > QUOTE_WIDTH)
        return quote_slowly(q);
    char* start = report_.room(width + 2);
    char* at = start + 1;
    // Most quotes are of one piece or two: an empty one is passed over
    // with one test, where copying it would take four.
    at = put_short(at, q.parts[0]);
    for (std::size_t i = 1; i < std::size(q.parts); ++i)
        if (!q.parts[i].empty())
            at = put_short(at, q.parts[i]);
    if (!shows_as_it_is({start + 1, width}))
        return quote_slowly(q); // what was copied is written over
    *start = '\'';
    *at = '\'';
    report_.used_ += width + 2;
    return *this;
}

message_text& message_text::operator<<(const shown& text)
{
    if (text.text.size() <= QUOTE_WIDTH && shows_as_it_is(text.text))
        return *this << text.text; // inline, where put_visible is a call
    char* start = report_.room(visible_room(text.text.size(), QUOTE_WIDTH));
    report_.used_ += static_cast<std::size_t>(put_visible(start, text.text, QUOTE_WIDTH) - start);
    return *this;
}

message_text& message_text::operator<<(const grouped& number)
{
    std::string_view text = number.number;
    std::size_t sign = text.starts_with('-') ? 1 : 0;
    std::size_t digits = std::min(text.find('.'), text.size()) - sign;
    if (digits < 5 || text.find('e') != std::string_view::npos)
        return *this << text;
    std::size_t first = sign + (digits % 3 == 0 ? 3 : digits % 3);
    *this << text.substr(0, first);
    for (std::size_t i = first; i < sign + digits; i += 3)
        *this << ',' << text.substr(i, 3);
    return *this << text.substr(sign + digits);
}

message_text& message_text::operator<<(plain_float number)
{
    number_text text;
    if (!rounded_text(number.value, text))
        return *this << (number.value > 0 ? "inf" : "-inf");
    return *this << grouped{text.data()};
}

bool rounded_text(double number, number_text& out)
{
    // Exact in a double: 10^22 is the last power of ten that is.
    static constexpr auto POWERS = [] {
        std::array<double, 23> powers{};
        double power = 1;
        for (double& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    double magnitude = std::fabs(number);
    if (!std::isfinite(static_cast<float>(number)))
        return false;
    if (magnitude == 0) {
        out = {'0', '\0'};
        return true;
    }
    // The power of ten of the leading digit, floor(log10(magnitude)), by
    // comparison with the powers rather than through the logarithm: a
    // range warning gives three numbers. Only a magnitude within rounding
    // of a power of ten can come out a power apart, and it is rounded to
    // that power either way; but at the edges of what is rounded here, the
    // power decides whether it is, and the logarithm decides as it did.
    constexpr int FARTHEST = 18; // beyond it, the rounded number needs more than 64 bits
    int exponent = 0;
    if (magnitude >= 1) {
        while (exponent < FARTHEST && POWERS[static_cast<std::size_t>(exponent + 1)] <= magnitude)
            ++exponent;
    } else {
        do
            --exponent;
        while (exponent > -FARTHEST && magnitude * POWERS[static_cast<std::size_t>(-exponent)] < 1);
    }
    if (exponent >= FARTHEST - 1 || exponent <= 1 - FARTHEST)
        exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    int decimals = std::max(0, MESSAGE_DIGITS - 1 - exponent);
    if (exponent >= FARTHEST || decimals >= static_cast<int>(POWERS.size()))
        return shortest_text(static_cast<float>(number), number_reader::key, out); // too far out for 64 bits
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                      static_cast<std::uint64_t>(std::round(magnitude * POWERS[decimals])));
    (void)error;
    std::string_view all(digits, static_cast<std::size_t>(end - digits));
    auto fraction = static_cast<std::size_t>(decimals);
    std::size_t at = 0;
    auto put = [&](char c) { out[at++] = c; };
    if (number < 0)
        put('-');
    std::size_t whole = all.size() > fraction ? all.size() - fraction : 0;
    if (whole == 0)
        put('0');
    for (std::size_t i = 0; i < whole; ++i)
        put(all[i]);
    // The fraction's digits, with the zeros that `all` lacks in front, and
    // without its trailing zeros.
    std::size_t padding = fraction > all.size() ? fraction - all.size() : 0;
    auto decimal = [&](std::size_t i) { return i < padding ? '0' : all[all.size() + i - fraction]; };
    std::size_t kept = fraction;
    while (kept > 0 && decimal(kept - 1) == '0')
        --kept;
    if (kept > 0)
        put('.');
    for (std::size_t i = 0; i < kept; ++i)
        put(decimal(i));
    out[at] = '\0';
    return true;
}

message_text& message_text::quote_slowly(const quote& q)
{
    // The pieces as one text, as far as any of it can show.
    std::array<char, bytes_that_can_show(QUOTE_WIDTH)> whole;
    std::size_t size = 0;
    for (std::string_view part : q.parts) {
        std::size_t taken = std::min(part.size(), whole.size() - size);
        if (taken > 0) // an unused piece views nothing, not even a byte
            std::memcpy(whole.data() + size, part.data(), taken);
        size += taken;
    }
    return *this << '\'' << shown{{whole.data(), size}} << '\'';
}

const space_lookalike* space_lookalike_at(std::string_view text)
{
    static constexpr space_lookalike LOOKALIKES[] = {
        {"\xC2\xA0", "no-break space"},      {"\xE2\x80\xAF", "narrow no-break space"},
        {"\xE2\x80\x89", "thin space"},       {"\xE2\x80\x87", "figure space"},
        {"\xE2\x80\x8B", "zero-width space"}, {"\xA0", "no-break space"},
    };
    // Every one starts with a byte above 0x7F: most texts never get further.
    if (text.empty() || static_cast<unsigned char>(text.front()) < 0x80)
        return nullptr;
    for (const space_lookalike& lookalike : LOOKALIKES)
        if (text.starts_with(lookalike.bytes))
            return &lookalike;
    return nullptr;
}

message_text& only_a_space_separates(message_text& message, std::string_view key, std::string_view after_key)
{
    message << quote(key);
    if (const space_lookalike* lookalike = space_lookalike_at(after_key))
        message << " is followed by a " << lookalike->name << " (" << shown{lookalike->bytes} << ')';
    else
        message << (after_key.front() == '\t' ? " is followed by a tab" : " is followed by white space");
    return message << ", but only a space separates key and value";
}

std::string_view trimmed_end(std::string_view text)
{
    while (!text.empty() && is_white(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_white(text.front()))
        text.remove_prefix(1);
    return trimmed_end(text);
}
