// Gathering diagnostics and putting them in file order.
#include "check_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <tuple>

#include "float_text.h"
#include "visible_text.h"
#include "white_space.h"

namespace {

// Columns of the user's text quoted in a message; the source line below
// the message shows all of it.
constexpr std::size_t QUOTE_WIDTH = 40;

} // namespace

bool check_report::wants(code_id code, severity level) const
{
    if (level == severity::error)
        return true;
    if (code == code_id::unset_key && !options_.all_notes)
        return false;
    return (options_.silenced >> static_cast<unsigned>(code) & 1u) == 0;
}

void check_report::add(text_range at, severity level, code_id code, std::string message, int key,
                       std::string stored)
{
    add(at, level, code, std::move(message), key);
    if (!last_dropped_)
        found_.back().stored = std::move(stored);
}

void check_report::add(text_range at, severity level, code_id code, std::string message, int key)
{
    last_dropped_ = !wants(code, level);
    if (last_dropped_)
        return; // and so are its notes
    std::uint32_t serial = next_serial_++;
    last_parent_ = found_.size();
    put(at, level, code, std::move(message), false);
    entries_.push_back({at.at.line, at.at.column, serial, serial, key, false});
}

void check_report::put(text_range at, severity level, code_id code, std::string&& message, bool related)
{
    // Made in place: a text may have hundreds of diagnostics.
    serious_ += level != severity::note;
    diagnostic& d = found_.emplace_back();
    d.line = at.at.line;
    d.column = at.at.column;
    d.end_line = at.at.line;
    d.end_column = at.at.column + at.length;
    d.level = level;
    d.related = related;
    d.code = CHECK_CODES[static_cast<std::size_t>(code)].name;
    d.message = std::move(message);
}

void check_report::add_note(text_range at, code_id code, std::string message, int key)
{
    if (last_dropped_ || found_.empty())
        return;
    entry parent = entries_[last_parent_];
    std::uint32_t serial = next_serial_++;
    entries_.push_back({parent.line, parent.column, parent.group, serial, key, true});
    put(at, severity::note, code, std::move(message), true);
}

void check_report::add_fix(text_range at, std::string replacement)
{
    if (last_dropped_ || found_.empty())
        return;
    found_[last_parent_].fixes.push_back({at.at.line, at.at.column, at.at.column + at.length, std::move(replacement)});
}

bool check_report::has_error() const
{
    return std::any_of(found_.begin(), found_.end(), [](const diagnostic& d) { return d.level == severity::error; });
}

std::vector<diagnostic> check_report::in_file_order()
{
    auto before = [](const entry& a, const entry& b) {
        return std::tie(a.line, a.column, a.group, a.serial) < std::tie(b.line, b.column, b.group, b.serial);
    };
    // Most texts are found in file order already.
    if (std::is_sorted(entries_.begin(), entries_.end(), before))
        return std::move(found_);
    // No two entries compare equal (serial numbers differ): any sort gives
    // the one order. The lines are gathered in file order and what needs
    // the whole text comes after them, so only that tail is sorted, then
    // merged with the rest.
    auto sorted_until = std::is_sorted_until(entries_.begin(), entries_.end(), before);
    auto head = static_cast<std::size_t>(sorted_until - entries_.begin());
    auto by_entry = [&](std::size_t a, std::size_t b) { return before(entries_[a], entries_[b]); };
    std::vector<std::size_t> order(found_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(head), order.end(), by_entry);
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(head), order.end(), by_entry);
    std::vector<diagnostic> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(found_[i]));
    return sorted;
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
    // through the rules of visible_text.h.
    std::size_t width = 0;
    for (std::string_view part : q.parts) {
        width += part.size();
        if (width > QUOTE_WIDTH || !shows_as_it_is(part))
            return quote_slowly(q);
    }
    return *this << '\'' << q.parts[0] << q.parts[1] << q.parts[2] << '\'';
}

message_text& message_text::operator<<(const shown& text)
{
    if (text.text.size() <= QUOTE_WIDTH && shows_as_it_is(text.text))
        return *this << text.text;
    append_visible(text_, text.text, QUOTE_WIDTH);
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
    constexpr auto POWERS = [] {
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
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    int decimals = std::max(0, MESSAGE_DIGITS - 1 - exponent);
    if (exponent >= 18 || decimals >= static_cast<int>(POWERS.size()))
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
    std::string whole;
    for (std::string_view part : q.parts)
        whole.append(part);
    return *this << '\'' << shown{whole} << '\'';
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
