// Gathering diagnostics and putting them in file order.
#include "check_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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

bool check_report::start(code_id code, severity level)
{
    last_dropped_ = !wants(code, level);
    return !last_dropped_; // a dropped diagnostic's notes and fixes go with it
}

void check_report::put(text_range at, severity level, code_id code, std::string&& message, int key, std::string&& stored)
{
    if (level != severity::note)
        ++serious_;
    gathered& g = found_.emplace_back();
    g.found.line = g.found.end_line = at.at.line;
    g.found.column = at.at.column;
    g.found.end_column = at.at.column + at.length;
    g.found.level = level;
    g.found.related = false;
    g.found.code = CHECK_CODES[static_cast<std::size_t>(code)].name;
    g.found.message = std::move(message);
    g.found.stored = std::move(stored);
    g.key = key;
    std::uint32_t serial = next_serial_++;
    g.order = {at.at.line, at.at.column, serial, serial};
}

void check_report::add(text_range at, severity level, code_id code, std::string message, int key, std::string stored)
{
    if (start(code, level))
        put(at, level, code, std::move(message), key, std::move(stored));
}

void check_report::add_note(text_range at, code_id code, std::string message, int key)
{
    if (last_dropped_ || found_.empty())
        return;
    // In the place and group of the diagnostic it belongs to, which it
    // follows, as any note before it does.
    order_key parent = found_.back().order;
    put(at, severity::note, code, std::move(message), key, std::string());
    gathered& note = found_.back();
    note.found.related = true;
    note.order = {parent.line, parent.column, parent.group, note.order.serial};
}

void check_report::add_fix(text_range at, std::string replacement)
{
    if (last_dropped_ || found_.empty())
        return;
    auto parent = std::find_if(found_.rbegin(), found_.rend(), [](const gathered& g) { return !g.found.related; });
    parent->found.fixes.push_back({at.at.line, at.at.column, at.at.column + at.length, std::move(replacement)});
}

bool check_report::has_error() const
{
    return std::any_of(found_.begin(), found_.end(), [](const gathered& g) { return g.found.level == severity::error; });
}

check_result check_report::in_file_order()
{
    // Where each goes is sorted, with its index in found_, not the
    // diagnostics, which are moved once. No two compare equal: serial
    // numbers differ.
    std::vector<std::pair<order_key, std::size_t>> order;
    order.reserve(found_.size());
    for (std::size_t i = 0; i < found_.size(); ++i)
        order.emplace_back(found_[i].order, i);
    // The lines are checked in file order, and what needs the whole text is
    // reported after them: only what comes out of order is sorted, and
    // then merged with the rest.
    auto in_order = std::is_sorted_until(order.begin(), order.end());
    std::sort(in_order, order.end());
    std::inplace_merge(order.begin(), in_order, order.end());
    check_result result;
    result.reserve(found_.size());
    for (const auto& [where, index] : order)
        result.push_back(std::move(found_[index].found));
    found_.clear();
    return result;
}

message_text& message_text::operator<<(const quote& q)
{
    text_ += '\'';
    std::size_t start = text_.size();
    for (std::string_view part : q.parts)
        text_ += part;
    make_visible_from(text_, start, QUOTE_WIDTH);
    text_ += '\'';
    return *this;
}

message_text& message_text::operator<<(const shown& text)
{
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

std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string whole;
    for (std::string_view piece : pieces)
        whole += piece;
    return whole;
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
