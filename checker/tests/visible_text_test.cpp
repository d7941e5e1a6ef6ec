// Bytes made visible: what a person sees of a definition's text.
#include "visible_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(AppendVisible, ShowsEveryByteAsPlainText)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"mass 1500", "mass 1500"},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {std::string("1\0" "2", 3), "1\\02"},
        {"\x1A\x7F\x01", "\\x1a\\x7f\\x01"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},          // UTF-8 stays
        {"\xE9t\xE9", "\\xe9t\\xe9"},                                       // Latin-1 does not
        {"\xC3", "\\xc3"},                                                   // cut short
        {"\xC0\xAF \xED\xA0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},             // overlong, surrogate
        {"\xF5\x80\x80 \xFF\xBF\xBF", "\\xf5\\x80\\x80 \\xff\\xbf\\xbf"},   // no UTF-8 lead byte
        {"\xEF\xBB\xBFmass", "\\ufeffmass"},
        {"1\xC2\xA0" "180", "1\\u00a0" "180"},                                // no-break space
        {"1\xE2\x80\xAF" "180 m\xE2\x80\x8B" "ass", "1\\u202f" "180 m\\u200b" "ass"}, // narrow, zero-width
        {"1\xA0" "180", "1\\xa0" "180"},                                        // the same in Latin-1
    };
    for (const auto& c : cases) {
        std::string shown;
        append_visible(shown, c.text);
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST(ShowsAsItIs, FindsAnyByteThatIsNotPrintableAscii)
{
    // Every length up to 24, with each bad byte at every place, and the
    // edges of the printable range.
    for (std::size_t length = 0; length <= 24; ++length) {
        std::string text(length, '~');
        EXPECT_TRUE(shows_as_it_is(text)) << length;
        std::string spaces(length, ' ');
        EXPECT_TRUE(shows_as_it_is(spaces)) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (char bad : {'\0', '\x1F', '\t', '\x7F', '\x80', '\xFF'}) {
                std::string marked = text;
                marked[at] = bad;
                EXPECT_FALSE(shows_as_it_is(marked)) << length << " " << at << " " << int(bad);
            }
    }
}

TEST(AppendVisible, CutsWideTextsWithinTheirWidth)
{
    std::string shown;
    append_visible(shown, "abcdefghij", 10);
    EXPECT_EQ(shown, "abcdefghij");
    shown.clear();
    append_visible(shown, "abcdefghijk", 10);
    EXPECT_EQ(shown, "abcdefg...");
    shown.clear();
    append_visible(shown, "abcde\tfghij", 10);
    EXPECT_EQ(shown, "abcde\\t...");
}

TEST(MakeVisibleFrom, MakesOnlyWhatFollowsTheStartVisible)
{
    // What stands before the start stays as it is, even where it would not
    // show; what follows is as append_visible would have appended it.
    const struct {
        std::string after;
        std::size_t width;
    } cases[] = {
        {"mass 1500", 10}, {"abcdefghijk", 10}, {"a\tb", 10}, {"1\xC2\xA0" "180", 40}, {"", 10},
    };
    for (const auto& c : cases) {
        const std::string before = "\x01'";
        std::string out = before + c.after;
        make_visible_from(out, before.size(), c.width);
        std::string expected = before;
        append_visible(expected, c.after, c.width);
        EXPECT_EQ(out, expected) << c.after;
    }
}

TEST(AppendVisibleChar, SaysHowManyBytesAndColumns)
{
    struct {
        std::string_view text;
        std::string_view shown;
        std::size_t size;
        std::size_t width;
    } cases[] = {
        {"a", "a", 1, 1},
        {"\t", "\\t", 1, 2},
        {"\x01", "\\x01", 1, 4},
        {"\xE2\x82\xAC", "\xE2\x82\xAC", 3, 1},
        {"\xC2\xA0", "\\u00a0", 2, 6},
        {"\xFF", "\\xff", 1, 4},
    };
    for (const auto& c : cases) {
        // Appended after what the string holds.
        std::string out = "[";
        visible_char shown = append_visible_char(out, c.text, 0);
        EXPECT_EQ(out.substr(0, 1), "[") << c.text;
        EXPECT_EQ(out.substr(1), c.shown) << c.text;
        EXPECT_EQ(shown.size, c.size) << c.text;
        EXPECT_EQ(shown.width, c.width) << c.text;
    }
}

} // namespace
