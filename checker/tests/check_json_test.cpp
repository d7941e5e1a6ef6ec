// JSON strings written into room made at the end of a report.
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

TEST(PutJsonString, MakesRoomForEscapesWhereverTheRoomEnds)
{
    // Escapes take six bytes for one, more than the room made for the text
    // as it is: written after prefixes that leave every amount of room in
    // a stretch, none of the text or of what came before may be lost.
    const std::string text = "key " + std::string(100, '\x01') + " \xE9";
    std::string escaped = "\"key ";
    for (int i = 0; i < 100; ++i)
        escaped += "\\u0001";
    escaped += " \\u00e9\"";
    for (std::size_t prefix = 1400; prefix <= 1536; ++prefix) {
        std::string out;
        output_room room{out};
        room.put(std::string(prefix, 'p'));
        put_json_string(room, text);
        room.put("}");
        room.close();
        EXPECT_EQ(out, std::string(prefix, 'p') + escaped + "}") << prefix;
    }
}

} // namespace
