// The protocol's shared pieces (see protocol.h).
#include "protocol.h"

#include <cmath>
#include <limits>

// An empty path returns `object` itself; each name steps one level down, and a step into an array
// or a scalar ends the walk with null rather than throwing.
const json* member(const json& object, std::initializer_list<std::string_view> path)
{
    const json* at = &object;
    for (std::string_view name : path) {
        if (!at->is_object())
            return nullptr;
        auto found = at->find(name);
        if (found == at->end())
            return nullptr;
        at = &*found;
    }
    return at;
}

std::int64_t whole_number(const json& value)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(most) ? most : value.get<std::int64_t>();
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // Converting a double beyond int64 is undefined: clamp it first.
        double number = value.get<double>();
        // NaN fails both comparisons, so it lands here and yields minus max; 9e18 sits below
        // int64's max of about 9.22e18, leaving a margin for the double's rounding.
        if (!(number > -9e18))
            return -most;
        return number < 9e18 ? static_cast<std::int64_t>(number) : most;
    }
    throw bad_params("a number was expected");
}

const std::string& text_member(const json& object, std::string_view name)
{
    // The returned reference points into `object`, so it is valid only as long as that JSON value
    // is.
    const json* found = member(object, {name});
    if (found == nullptr || !found->is_string())
        throw bad_params("a string was expected for " + std::string(name));
    return found->get_ref<const std::string&>();
}

lsp_position position_from(const json& value)
{
    const json* line = member(value, {"line"});
    const json* character = member(value, {"character"});
    if (line == nullptr || character == nullptr)
        throw bad_params("a position needs a line and a character");
    return {whole_number(*line), whole_number(*character)};
}

lsp_range range_from(const json& value)
{
    const json* start = member(value, {"start"});
    const json* end = member(value, {"end"});
    if (start == nullptr || end == nullptr)
        throw bad_params("a range needs a start and an end");
    return {position_from(*start), position_from(*end)};
}

json position_json(const lsp_position& at) { return {{"line", at.line}, {"character", at.character}}; }

json range_json(const lsp_range& range) { return {{"start", position_json(range.start)}, {"end", position_json(range.end)}}; }

json markdown(std::string text) { return {{"kind", "markdown"}, {"value", std::move(text)}}; }

// A compact dump, with no indent and no ASCII escaping; the replace handler substitutes bytes that
// are not valid UTF-8 instead of throwing.
std::string message_text(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }
