// JSON strings: what a JSON string cannot hold escaped, UTF-8 kept.
#include "check_json.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(AppendJsonString, EscapesWhatJsonCannotHoldAndKeepsUtf8)
{
    const std::string long_plain(40, 'k');
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"mass 1500", "\"mass 1500\""},
        {long_plain + "\"" + long_plain, "\"" + long_plain + "\\\"" + long_plain + "\""},
        {"a\\b\"", "\"a\\\\b\\\"\""},
        {std::string("\0\t\n\x1F\x7F", 5), "\"\\u0000\\u0009\\u000a\\u001f\\u007f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97\""}, // UTF-8 stays
        {"\xE9t\xE9", "\"\\u00e9t\\u00e9\""},   // Latin-1: the character of the same number
        {"\xC3", "\"\\u00c3\""},                // cut short
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""}, // a surrogate
    };
    for (const auto& c : cases) {
        std::string json = "[";
        append_json_string(json, c.text);
        EXPECT_EQ(json, "[" + c.json) << c.text;
    }
}

TEST(AppendJsonString, FindsAnEscapeAtEveryPlace)
{
    // Every length up to 24, with an escaped byte at every place.
    for (std::size_t size = 1; size <= 24; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            for (char c : {'"', '\x01', '\x7F'}) {
                std::string text(size, 'k');
                text[at] = c;
                std::string expected = "\"";
                expected += text.substr(0, at);
                expected += c == '"' ? "\\\"" : c == '\x01' ? "\\u0001" : "\\u007f";
                expected += text.substr(at + 1) + "\"";
                std::string json;
                append_json_string(json, text);
                EXPECT_EQ(json, expected) << size << ' ' << at;
            }
        }
    }
}

} // namespace
