// The parameter table and the line parser.
#include "param_table.h"

#include "key_lookup.h"

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_stream.h"

namespace {

// One compile's record and tire texts with a table pointing into them.
struct compile_fixture {
    car_record record;
    tire_text ftire{};
    tire_text rtire{};
    param_table table;

    compile_fixture()
    {
        reset_car_record(record);
        build_param_table(table, record, ftire, rtire);
    }
    float value(std::string_view key) const
    {
        for (const car_key& k : CAR_KEYS)
            if (k.name == key)
                return record_float(record, k.offset);
        ADD_FAILURE() << "no key " << key;
        return 0;
    }
    bool parse(const std::string& line) { return parse_line(table.data(), line.c_str()); }
};

TEST(ParamTable, PointsEveryKeyAtItsOwnTargetAndEndsWithAZeroEntry)
{
    compile_fixture f;
    auto* base = reinterpret_cast<unsigned char*>(f.record.word.data());
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i) {
        const param_desc& entry = f.table[i];
        EXPECT_STREQ(entry.name, std::string(CAR_KEYS[i].name).c_str());
        EXPECT_EQ(entry.type, CAR_KEYS[i].type);
        void* expected = CAR_KEYS[i].name == "ftire"   ? static_cast<void*>(f.ftire.data())
                         : CAR_KEYS[i].name == "rtire" ? static_cast<void*>(f.rtire.data())
                                                       : base + CAR_KEYS[i].offset;
        EXPECT_EQ(entry.target, expected) << entry.name;
    }
    const param_desc& end = f.table[KEY_COUNT];
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.target, nullptr);
    EXPECT_EQ(end.type, 0);
}

TEST(ParamTable, EveryKeySetsItsFieldAndNothingElse)
{
    for (const car_key& key : CAR_KEYS) {
        if (key.target != key_target::record_word)
            continue;
        compile_fixture f;
        car_record before = f.record;
        ASSERT_TRUE(f.parse(std::string(key.name) + " 7\n")) << key.name;
        for (std::size_t w = 0; w < RECORD_WORDS; ++w) {
            std::uint32_t expected = w * WORD_SIZE == static_cast<std::size_t>(key.offset)
                                         ? (key.type == PARAM_INT ? 7u : std::bit_cast<std::uint32_t>(7.0f))
                                         : before.word[w];
            EXPECT_EQ(f.record.word[w], expected) << key.name << " word " << w;
        }
    }
}

TEST(ParseLine, SplitsKeyAndValueByTheFormatsRules)
{
    const struct {
        const char* name;
        std::string line;
        bool parsed;
        const char* key;
        float expected;
    } cases[] = {
        {"plain", "mass 1500\n", true, "mass", 1500},
        {"upper-case key", "MASS 1500\n", true, "mass", 1500},
        {"mixed-case key", "Mass 1500\n", true, "mass", 1500},
        {"several spaces", "mass     1500\n", true, "mass", 1500},
        {"spaces then a tab stay in the value", "mass   \t1500\n", true, "mass", 1500},
        {"tab then space: value is from the space on", "mass\t1500 kg\n", true, "mass", 0},
        {"comment already cut", "mass 1500 ", true, "mass", 1500},
        {"empty value", "mass \n", true, "mass", 0},
        {"empty value without line end", "mass ", true, "mass", 0},
        {"not a number", "mass heavy\n", true, "mass", 0},
        {"comma", "mass 1,500\n", true, "mass", 1},
        {"d exponent", "mass 1.5d3\n", true, "mass", 1500},
        // The space is sought from position k = key length, in the line.
        {"indented by one tab", "\tg1 3.5\n", true, "g1", 3.5},
        {"indented by as many spaces as the key", "  g1 3.5\n", true, "g1", 3.5},
        {"indented by fewer spaces than the key", " g1 3.5\n", true, "g1", 3.5},
        {"indented by more spaces than the key", "   g1 3.5\n", true, "g1", 0},
        // Failures store nothing.
        {"tab only", "mass\t1500\n", false, "mass", 0},
        {"key alone with line end", "mass\n", false, "mass", 0},
        {"key alone", "mass", false, "mass", 0},
        {"unknown key", "massive 1500\n", false, "mass", 0},
        {"key prefix", "mas 1500\n", false, "mass", 0},
        {"no word", " \t\n", false, "mass", 0},
        {"empty line", "", false, "mass", 0},
        {"key of 63 characters", std::string(63, 'm') + " 1\n", false, "mass", 0},
        {"key of 300 characters", std::string(300, 'm') + " 1\n", false, "mass", 0},
    };
    for (const auto& c : cases) {
        compile_fixture f;
        EXPECT_EQ(f.parse(c.line), c.parsed) << c.name;
        EXPECT_EQ(f.value(c.key), c.expected) << c.name;
    }
}

TEST(SplitLine, FindsKeyAndValueWhereTheParserDoes)
{
    constexpr std::size_t none = std::string_view::npos;
    const struct {
        std::string line;
        bool split;
        std::size_t key_start, key_end, space, value_start;
    } cases[] = {
        {"mass 1500\n", true, 0, 4, 4, 5},
        {"mass   \t1500", true, 0, 4, 4, 7},
        {"\tg1 3.5\n", true, 1, 3, 3, 4},
        {"   g1 3.5\n", true, 3, 5, 2, 3}, // the space is sought from position 2
        {"mass \n", true, 0, 4, 4, 5},
        {"mass\t1500\n", false, 0, 4, none, none},
        {"mass", false, 0, 4, none, none},
        {" \t\n", false, 3, 3, none, none},
        // The key's end is found a word of 8 bytes at a time: keys that end
        // at and around a word's end, and bytes below '!' that are no white
        // space, which belong to the key.
        {"torque_m 1", true, 0, 8, 8, 9},
        {"torque_ma 1", true, 0, 9, 9, 10},
        {"fcompliance_stee\t1 2", true, 0, 16, 18, 19},
        {"\v\f\r fcompliance_camber 1", true, 4, 22, 22, 23},
        {"ma\x01ss\x1F 1", true, 0, 6, 6, 7},
        {std::string("ma\0ss 1", 7), true, 0, 5, 5, 6},
        {std::string(40, 'k') + "\n 1", true, 0, 40, 41, 42},
    };
    for (const auto& c : cases) {
        line_split got;
        EXPECT_EQ(split_line(c.line, got), c.split) << c.line;
        EXPECT_EQ(got.key_start, c.key_start) << c.line;
        EXPECT_EQ(got.key_end, c.key_end) << c.line;
        EXPECT_EQ(got.space, c.space) << c.line;
        EXPECT_EQ(got.value_start, c.value_start) << c.line;
    }
    // The line is a view: what follows it in memory is no part of it.
    const std::string text = "massive 1500";
    line_split got;
    EXPECT_FALSE(split_line(std::string_view(text).substr(0, 4), got));
    EXPECT_EQ(got.key_end, 4u);
    EXPECT_FALSE(split_line(std::string_view(text).substr(0, 7), got));
    EXPECT_EQ(got.key_end, 7u);
    EXPECT_TRUE(split_line(std::string_view(text).substr(0, 8), got));
    EXPECT_EQ(got.value_start, 8u);
}

// What the lookup must agree with: the first key, in table order, that the
// word equals ignoring ASCII case.
int walk_table(std::string_view word)
{
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i)
        if (equal_ignoring_case(CAR_KEYS[i].name, word))
            return static_cast<int>(i);
    return -1;
}

TEST(FindKeyIndex, FindsWhatAWalkInTableOrderFinds)
{
    std::vector<std::string> words;
    for (const car_key& key : CAR_KEYS) {
        std::string name(key.name);
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        words.insert(words.end(), {name, upper, name + "x", name.substr(1), name.substr(0, name.size() - 1)});
        // Bytes that differ from a key's byte only in the 0x20 bit, which
        // folding letters by that bit alone would take for the key.
        for (std::size_t i = 0; i < name.size(); ++i) {
            std::string near = name;
            near[i] = static_cast<char>(near[i] ^ 0x20);
            words.push_back(near);
            near[i] = static_cast<char>(near[i] ^ 0x60);
            words.push_back(near);
        }
    }
    words.insert(words.end(), {"", "m", "MaSs", std::string("mass\0", 5), std::string(64, 'm'), "g8", "_mass"});
    for (const std::string& word : words)
        EXPECT_EQ(find_key_index(word), walk_table(word)) << word;
    // A word is a view into its line: the characters after it do not count,
    // even where the lookup compares several bytes at a time.
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i) {
        const std::string line = std::string(CAR_KEYS[i].name) + "Xyz_12345678 1.5\n";
        EXPECT_EQ(find_key_index(std::string_view(line).substr(0, CAR_KEYS[i].name.size())), static_cast<int>(i))
            << line;
    }
}

TEST(ParseLine, StoresIntegerAndTextValues)
{
    const struct {
        std::string line;
        std::int32_t gears;
    } gear_cases[] = {{"num_gears 5.7\n", 5}, {"num_gears +6\n", 6}, {"num_gears six\n", 0}, {"NUM_GEARS 4294967297\n", 1}};
    for (const auto& c : gear_cases) {
        compile_fixture f;
        ASSERT_TRUE(f.parse(c.line)) << c.line;
        EXPECT_EQ(static_cast<std::int32_t>(f.record.word[264 / 4]), c.gears) << c.line;
    }

    compile_fixture f;
    // A key, its space and no line end: an empty text (found by fuzzing,
    // where it handed memcpy a null pointer).
    std::memset(f.ftire.data(), 'x', TIRE_TEXT_LEN - 1);
    ASSERT_TRUE(f.parse("ftire "));
    EXPECT_STREQ(f.ftire.data(), "");
    ASSERT_TRUE(f.parse("ftire   \t225/50 R16 \n"));
    EXPECT_STREQ(f.ftire.data(), "\t225/50 R16 \n"); // untrimmed
    ASSERT_TRUE(f.parse("rtire 245/40 R17\n"));
    ASSERT_TRUE(f.parse("ftire 205/55 R15"));
    EXPECT_STREQ(f.ftire.data(), "205/55 R15"); // the later line wins
    EXPECT_STREQ(f.rtire.data(), "245/40 R17\n");
}

TEST(ParseLine, CutsALongTireTextToItsBuffer)
{
    compile_fixture f;
    const std::string guard(TIRE_TEXT_LEN, 'G');
    std::memcpy(f.rtire.data(), guard.data(), TIRE_TEXT_LEN);
    const std::string value = "225/50 R16 " + std::string(200, 'x') + "\n";
    ASSERT_TRUE(f.parse("ftire " + value));
    EXPECT_EQ(std::string(f.ftire.data()), value.substr(0, TIRE_TEXT_LEN - 1));
    EXPECT_EQ(std::string(f.rtire.data(), TIRE_TEXT_LEN), guard);
}

TEST(ParseAllLines, ReportsTheFirstFailingStoredLineOnly)
{
    compile_fixture f;
    static line_store store;
    store.line_count = 0;
    for (const char* text : {"mass 1500\n", "weight 3\n", "nonsense\n", "g1 3\n"})
        std::strcpy(store.line[static_cast<std::size_t>(store.line_count++)].data(), text);
    temp_stream report;
    EXPECT_FALSE(parse_all_lines(f.table.data(), store, report.get()));
    // The stored line keeps its line end, so an empty line follows.
    EXPECT_EQ(report.text(), "rigsmith: line 2: can't parse weight 3\n\n");
    EXPECT_EQ(f.value("mass"), 1500);
    EXPECT_EQ(f.value("g1"), 0);

    store.line_count = 1;
    temp_stream quiet;
    EXPECT_TRUE(parse_all_lines(f.table.data(), store, quiet.get()));
    store.line_count = 0;
    EXPECT_TRUE(parse_all_lines(f.table.data(), store, quiet.get()));
    EXPECT_EQ(quiet.text(), "");
}

TEST(ParseAllLines, TakesEveryLineAsParseLineDoes)
{
    // parse_all_lines takes the commonest lines a quicker way than
    // parse_line; whatever the line, both must store the same and fail
    // alike. Random lines from the pieces that matter to either way, in
    // slots whose bytes past the line are random too.
    std::vector<std::string> keys;
    for (const car_key& key : CAR_KEYS) {
        std::string upper(key.name);
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        keys.insert(keys.end(), {std::string(key.name), upper, std::string(key.name) + "x"});
    }
    for (std::size_t length : {1, 7, 8, 9, 15, 16, 17, 19, 20, 23, 24, 25, 40})
        keys.push_back(std::string(length, 'm'));
    keys.insert(keys.end(), {"ma\x01ss", "mass\x7F", "g\xC3\xA9", "ftire", "rtire", "num_gears"});
    const std::vector<std::string> leads = {"", "", "", "", " ", "\t", "   ", std::string(230, ' ')};
    const std::vector<std::string> gaps = {" ", " ", " ", "  ", "\t", " \t", "", "\x01 ", "\r "};
    const std::vector<std::string> values = {"1234.5678", "7", "-0.5", "+7", "1e3", "2d-1", ".5", "5.", "", "kg",
                                             "12345678901234567890", "0.0000000000000000000000001", "  42", "\t3",
                                             "225/50 R16", "1,5", "-", ".", "1.5.5", "0x10", "4294967297"};
    const std::vector<std::string> tails = {"\n", "\n", "", " ", "x\n", " \t\n", "e5\n", "D\n"};
    std::mt19937 random(256);
    auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    static line_store store;
    temp_stream report;
    for (int round = 0; round < 20000; ++round) {
        std::array<char, LINE_LEN>& slot = store.line[0];
        for (char& c : slot)
            c = static_cast<char>(random());
        std::string line = pick(leads) + pick(keys) + pick(gaps) + pick(values) + pick(tails);
        line = line.substr(0, LINE_LEN - 1);
        std::memcpy(slot.data(), line.c_str(), line.size() + 1);
        store.line_count = 1;
        compile_fixture quick;
        compile_fixture general;
        ASSERT_EQ(parse_all_lines(quick.table.data(), store, report.get()), general.parse(line)) << line;
        ASSERT_EQ(quick.record.word, general.record.word) << line;
        ASSERT_EQ(quick.ftire, general.ftire) << line;
        ASSERT_EQ(quick.rtire, general.rtire) << line;
    }
}

} // namespace
