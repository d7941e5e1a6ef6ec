// Reading the definition text: text rules, comments, pieces, the limit.
#include "line_store.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_stream.h"

namespace {

struct read_outcome {
    bool ok;
    std::vector<std::string> lines;
    std::string report;
    std::vector<std::pair<int, int>> origins; // line and column of each
    std::pair<int, int> overflow;
};

read_outcome read_text(const std::string& bytes)
{
    temp_stream in(bytes);
    temp_stream report;
    static line_store store;
    read_outcome outcome;
    outcome.ok = read_definition_lines(in.get(), "car.txt", store, report.get());
    for (std::int32_t i = 0; i < store.line_count; ++i) {
        outcome.lines.emplace_back(store.line[static_cast<std::size_t>(i)].data());
        const text_position& at = store.origin[static_cast<std::size_t>(i)];
        outcome.origins.emplace_back(at.line, at.column);
    }
    outcome.overflow = {store.overflow.line, store.overflow.column};
    outcome.report = report.text();
    // Text in memory is read by the same rules into the same store.
    static line_store from_memory;
    EXPECT_EQ(read_definition_text(bytes, from_memory), outcome.ok);
    EXPECT_EQ(from_memory.line_count, store.line_count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(store.line_count); ++i) {
        EXPECT_STREQ(from_memory.line[i].data(), store.line[i].data());
        EXPECT_EQ(from_memory.origin[i].line, store.origin[i].line);
        EXPECT_EQ(from_memory.origin[i].column, store.origin[i].column);
    }
    if (!outcome.ok) {
        EXPECT_EQ(from_memory.overflow.line, store.overflow.line);
        EXPECT_EQ(from_memory.overflow.column, store.overflow.column);
    }
    return outcome;
}

using lines = std::vector<std::string>;

TEST(ReadDefinitionLines, StoresWordLinesByTheFormatsTextRules)
{
    const struct {
        const char* name;
        std::string source;
        lines expected;
    } cases[] = {
        {"empty source", "", {}},
        {"LF ends kept", "mass 1500\ng1 3.5\n", {"mass 1500\n", "g1 3.5\n"}},
        {"CR LF reads as LF", "mass 1500\r\ng1 3.5\r\n", {"mass 1500\n", "g1 3.5\n"}},
        {"lone CR stays", "mass 1\r500\r\r\n", {"mass 1\r500\r\n"}},
        {"CR at the very end stays", "mass 1500\r", {"mass 1500\r"}},
        {"comment cut with its line end", "mass 1500 ; kg\n", {"mass 1500 "}},
        {"comment-only and blank lines dropped", "; car\n\n \t \nmass 1\n  ; indented\n", {"mass 1\n"}},
        {"only the first ; counts", "mass 1;2;3\n", {"mass 1"}},
        {"white space kept both ends", "\t mass 1 \t\n", {"\t mass 1 \t\n"}},
        {"last line without line end", "mass 1\ng1 2", {"mass 1\n", "g1 2"}},
        {"0x1A ends the text", "a 1\nb 2\nc 3\x1A" "d 4\ne 5\n", {"a 1\n", "b 2\n", "c 3"}},
        {"0x1A after CR", "a 1\r\x1A" "b 2\n", {"a 1\r"}},
        {"0x1A at a line start", "a 1\n\x1A" "b 2\n", {"a 1\n"}},
        {"zero byte ends the stored text", std::string("mass 15\0" "00 x\ng1 2\n", 18), {"mass 15", "g1 2\n"}},
        {"zero byte before any word", std::string("  \0mass 1\n", 10), {}},
        {"bytes from 128 pass", "ftire 2\xE9\xFF/50 R16\n", {"ftire 2\xE9\xFF/50 R16\n"}},
        {"other control bytes pass", "a \x01\x7F\n", {"a \x01\x7F\n"}},
    };
    for (const auto& c : cases) {
        read_outcome got = read_text(c.source);
        EXPECT_TRUE(got.ok) << c.name;
        EXPECT_EQ(got.lines, c.expected) << c.name;
        EXPECT_EQ(got.report, "") << c.name;
    }
}

TEST(ReadDefinitionLines, FoldsCrLfAcrossTheReadersBlockBoundary)
{
    // The reader takes the file in blocks of 4096 bytes; put the CR at the
    // last byte of one block and the LF at the first of the next, there and
    // at other powers of two, should the block size ever change.
    for (std::size_t boundary : {512u, 1024u, 4096u, 8192u}) {
        std::string source;
        while (source.size() + 101 < boundary - 1)
            source += ";" + std::string(98, '-') + "\n";
        source += std::string(boundary - 1 - source.size() - 1, ' ') + "x\r\nmass 2\n";
        ASSERT_EQ(source[boundary - 1], '\r');
        read_outcome got = read_text(source);
        ASSERT_TRUE(got.ok);
        for (const std::string& line : got.lines)
            EXPECT_EQ(line.find('\r'), std::string::npos) << boundary;
        EXPECT_EQ(got.lines.back(), "mass 2\n");
    }
}

TEST(ReadDefinitionLines, SplitsLongLinesIntoPiecesOf255)
{
    const std::string a254(254, 'a');
    const std::string a255(255, 'a');
    const std::string a300(300, 'a');
    EXPECT_EQ(read_text(a254 + "\n").lines, lines({a254 + "\n"}));
    EXPECT_EQ(read_text(a255 + "\n").lines, lines({a255}));
    EXPECT_EQ(read_text(a300 + "\n").lines, lines({a255, std::string(45, 'a') + "\n"}));
    // Each piece is cut at its own first ';' and tested for a word alone.
    const std::string commented = std::string(250, 'a') + ";xxxx" + std::string(10, 'b') + ";c\n";
    EXPECT_EQ(read_text(commented).lines, lines({std::string(250, 'a'), std::string(10, 'b')}));
    const std::string blank_tail = std::string(255, 'a') + "   \n";
    EXPECT_EQ(read_text(blank_tail).lines, lines({a255}));
}

TEST(ReadDefinitionLines, RecordsWhereEachStoredLineStartsInTheFile)
{
    using origins = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        std::string source;
        origins expected;
    } cases[] = {
        {"blank and comment lines count as lines", "; car\n\n  \nmass 1\n\tg1 2\n", {{4, 1}, {5, 1}}},
        {"CR LF ends a line once", "a 1\r\nb 2\r\n\r\nc 3", {{1, 1}, {2, 1}, {4, 1}}},
        {"a lone CR ends nothing", "a 1\rb 2\nc 3\n", {{1, 1}, {2, 1}}},
        {"pieces of a long line", std::string(300, 'a') + "\nb 1\n", {{1, 1}, {1, 256}, {2, 1}}},
        {"a piece cut by a zero byte", std::string("a 1\0b\nc 2\n", 10), {{1, 1}, {2, 1}}},
    };
    for (const auto& c : cases) {
        read_outcome got = read_text(c.source);
        EXPECT_TRUE(got.ok) << c.name;
        EXPECT_EQ(got.origins, c.expected) << c.name;
    }
}

// The text rules spelt out a character at a time, as the reference the
// reader's block and word tricks must agree with: what it stores, where each
// stored line starts, and whether the text fits.
read_outcome read_by_the_rules(const std::string& bytes)
{
    std::string text; // CR LF folded, cut at 0x1A
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
        bool pair = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        text += pair ? '\n' : bytes[i];
        i += pair;
    }
    read_outcome outcome{true, {}, "", {}, {0, 0}};
    std::pair<int, int> at{1, 1};
    for (std::size_t start = 0; start < text.size();) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = std::min(lf == std::string::npos ? text.size() : lf + 1, start + LINE_LEN - 1);
        std::string piece = text.substr(start, end - start);
        start = end;
        if (outcome.lines.size() == MAX_LINES) {
            outcome.ok = false;
            outcome.overflow = at;
            break;
        }
        std::string stored = piece.substr(0, piece.find('\0'));
        stored = stored.substr(0, stored.find(';'));
        if (stored.find_first_not_of(" \t\n\v\f\r") != std::string::npos) {
            outcome.lines.push_back(stored);
            outcome.origins.push_back(at);
        }
        at = piece.back() == '\n' ? std::make_pair(at.first + 1, 1) : std::make_pair(at.first, at.second + int(piece.size()));
    }
    return outcome;
}

TEST(ReadDefinitionLines, AgreesWithTheTextRulesOnRandomTexts)
{
    // Texts of up to three blocks, lines of every length, and the bytes
    // with rules of their own: most texts without 0x1A and zero bytes,
    // which take the reader's quick path, some with them; a third with
    // CR LF line ends, as Windows editors write them.
    std::mt19937 random(4096);
    const std::string ordinary = "mass 1.5_ABCxyz";
    const std::string special = "\n\n\n\r;\t \v\x01\x0E\x1A"; // 0x1A last
    for (int round = 0; round < 600; ++round) {
        bool quick = round % 4 != 0;
        bool windows = round % 3 == 1; // every line end a CR LF pair

        std::size_t size = random() % 12000;
        std::size_t line_length = 1 + random() % (random() % 4 == 0 ? 300 : 30);
        std::string bytes;
        while (bytes.size() < size) {
            std::size_t kind = random() % line_length;
            if (kind == 0)
                bytes += windows ? "\r\n" : "\n";
            else if (kind == 1)
                bytes += special[random() % (quick ? special.size() - 1 : special.size())];
            else if (kind == 2 && !quick && random() % 8 == 0)
                bytes += '\0';
            else
                bytes += ordinary[random() % ordinary.size()];
        }
        read_outcome got = read_text(bytes);
        read_outcome expected = read_by_the_rules(bytes);
        ASSERT_EQ(got.ok, expected.ok) << round;
        ASSERT_EQ(got.lines, expected.lines) << round;
        ASSERT_EQ(got.origins, expected.origins) << round;
        if (!got.ok) {
            ASSERT_EQ(got.overflow, expected.overflow) << round;
        }
    }
}

std::string word_lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "mass " + std::to_string(i) + "\n";
    return text;
}

TEST(ReadDefinitionLines, HoldsExactlyMaxLines)
{
    const std::string too_long = "rigsmith: File car.txt too long (increase MAX_LINES)\n";
    const struct {
        const char* name;
        std::string source;
        bool ok;
    } cases[] = {
        {"256 lines", word_lines(256), true},
        {"256 lines, last without line end", word_lines(255) + "mass 255", true},
        {"256 lines and a comment before them", "; car\n" + word_lines(256), true},
        {"an empty last line", word_lines(256) + "\n", false},
        {"a blank last line", word_lines(256) + "  \t\n", false},
        {"a comment-only last line", word_lines(256) + "; end\n", false},
        {"257 lines", word_lines(257), false},
        // The first piece counts; its second, the lone LF, is a piece read.
        {"255 lines and one of 255 characters", word_lines(255) + std::string(255, 'a') + "\n", false},
    };
    for (const auto& c : cases) {
        read_outcome got = read_text(c.source);
        EXPECT_EQ(got.ok, c.ok) << c.name;
        EXPECT_EQ(got.report, c.ok ? "" : too_long) << c.name;
        if (c.ok) {
            EXPECT_EQ(got.lines.size(), 256u) << c.name;
        }
    }
    // A tool that points at the problem needs the first piece too many.
    EXPECT_EQ(read_text("; car\n" + word_lines(256) + "mass 1\n").overflow, std::make_pair(258, 1));
    EXPECT_EQ(read_text(word_lines(255) + std::string(255, 'a') + "\n").overflow, std::make_pair(256, 256));
}

} // namespace
