// The word tricks, checked byte by byte against plain loops.
#include "text_words.h"

#include <array>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// Where the first byte of `bytes` for which `match` holds stands; 8 when
// none does.
template <class Match> std::size_t first_byte(const std::array<char, 8>& bytes, Match match)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (match(static_cast<unsigned char>(bytes[i])))
            return i;
    return 8;
}

TEST(TextWords, FirstFlaggedByteIsExactWhateverFollowsIt)
{
    // Every byte value at every position, over random neighbours: the bytes
    // after a match, which a borrow may flag too, must never move the first.
    std::mt19937 random(8);
    const std::string interesting = std::string("\0\x01\t\n\r\x0E ;:<!\"\x7F\x80\xFF", 15);
    for (int round = 0; round < 200; ++round) {
        std::array<char, 8> bytes;
        for (char& b : bytes)
            b = random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(random());
        for (std::size_t at = 0; at < 8; ++at) {
            for (int value = 0; value < 256; ++value) {
                bytes[at] = static_cast<char>(value);
                std::uint64_t word = load_word(bytes.data());
                ASSERT_EQ(first_flagged(bytes_below(word, '!')), first_byte(bytes, [](unsigned c) { return c < '!'; }));
                ASSERT_EQ(first_flagged(bytes_below(word, 128)), first_byte(bytes, [](unsigned c) { return c < 128; }));
                ASSERT_EQ(first_flagged(zero_bytes(word)), first_byte(bytes, [](unsigned c) { return c == 0; }));
                ASSERT_EQ(first_flagged(bytes_equal(word, ';')), first_byte(bytes, [](unsigned c) { return c == ';'; }));
                ASSERT_EQ(first_flagged(bytes_equal(word, '\xFF')), first_byte(bytes, [](unsigned c) { return c == 0xFF; }));
            }
        }
    }
}

TEST(TextWords, LoadsTheFirstByteLowestAndNothingPastTheEnd)
{
    const std::string text = "abcdefghij";
    EXPECT_EQ(load_word(text.data()), 0x6867666564636261u);
    const char* begin = text.data();
    const char* end = begin + text.size();
    EXPECT_EQ(load_word_until(begin + 2, begin, end), 0x6A69686766656463u);
    EXPECT_EQ(load_word_until(begin + 7, begin, end), 0x6A6968u); // the last eight, shifted down
    EXPECT_EQ(load_word_until(end, begin, end), 0u);
    // A text shorter than a word is read a byte at a time; the byte after
    // its end, which the view does not hold, never shows.
    EXPECT_EQ(load_word_until(begin + 1, begin, begin + 4), 0x646362u);
    EXPECT_EQ(load_word_until(begin, begin, begin + 1), 0x61u);
    static constexpr char short_text[] = "xyz";
    static_assert(load_word_until(short_text, short_text, short_text + 3) == 0x7A7978u, "usable at compile time");
}

} // namespace
