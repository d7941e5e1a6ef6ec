// The checker: every code at its line, column and severity; the value
// named as stored; options; and no false alarms.
#include "check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "car_file.h"
#include "car_layout.h"
#include "check_report.h"
#include "testkit.h"

namespace {

// A plausible car in five lines, with nothing to say about it; the cases
// below add their lines after it, from line 6 on.
const std::string CAR = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n";

// "LINE:COLUMN severity code" for each diagnostic, in order.
std::vector<std::string> found_in(const std::string& text, const check_options& options = {})
{
    // Each diagnostic becomes one string "LINE:COLUMN severity code", so a whole check compares as
    // one list, in the order check_definition returns it; the expected lists below rely on that
    // order, for example a duplicate's warning followed at once by its note.
    std::vector<std::string> found;
    // Message, stored value and range are left out, so these lists test only place, level and
    // code; severity_name supplies the level's word ("error", "warning" or "note" in the
    // expectations).
    for (const diagnostic& d : check_definition(text, options))
        found.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " +
                        std::string(severity_name(d.level)) + " " + std::string(d.code));
    return found;
}

using list = std::vector<std::string>;

// A car file, as rigsmith writes one: the header and a record.
std::string a_car_file()
{
    // Builds the bytes of a binary car file: a record reset by reset_car_record with only mass set
    // through key_offset, encoded into a fixed array of CAR_FILE_SIZE bytes and returned as a
    // string, so check_definition can be handed it as if it were a text.
    car_record record;
    reset_car_record(record);
    set_record_float(record, key_offset("mass"), 1500);
    std::array<unsigned char, CAR_FILE_SIZE> file;
    encode_car_file(record, file);
    return std::string(file.begin(), file.end());
}

// One table row for expect_cases: name labels a failure, text is checked with default options, and
// expected is the list found_in must return.
struct check_case {
    const char* name;
    std::string text;
    list expected;
};

void expect_cases(const std::vector<check_case>& cases)
{
    // Every case runs even after one fails, since EXPECT_EQ does not stop the loop; the case's
    // name is printed with any mismatch.
    for (const check_case& c : cases)
        EXPECT_EQ(found_in(c.text), c.expected) << c.name;
}

TEST(CheckDefinition, FindsNothingInGoodTexts)
{
    // EXAMPLES_DIR is a path given to the build; the example car and CAR must both check clean.
    EXPECT_EQ(found_in(testkit::read_file(EXAMPLES_DIR "/coupe.txt")), list{});
    EXPECT_EQ(found_in(CAR), list{});
    // The quirks the checker must accept without a word: CR LF ends, a comment line, a blank line,
    // a ';' comment after a value, a key in capitals, a tab and space before a value, a 'd'
    // exponent, a leading and a trailing point, -0, a tire with load index and speed rating, a
    // gear count written 6.0, and a 0x1A byte ending the text.
    const std::string quirks = "; comment\r\n\r\n  mass 1500 ; kg\r\nMASS\t 1500\r\nmx 1.5d3\r\nmy .5\r\nmz -0\r\n"
                               "width 5.\r\nftire 225/50 R16 91V\r\nrtire\t 245/40R17\r\nnum_gears 6.0\r\n"
                               "g1 6\r\ng2 5\r\ng3 4\r\ng4 3\r\ng5 2\r\ng6 1\r\nheight 1.5\t\x1A";
    EXPECT_EQ(found_in(quirks), list({"4:1 warning duplicate-key", "3:3 note duplicate-key"}));
}

TEST(CheckDefinition, ReportsAnErrorWhereverRigsmithFails)
{
    // Each case adds to or cuts from CAR: its first two lines are 17 bytes each, so CAR.substr(17)
    // drops the front tire, CAR.substr(34) drops both tires, and CAR.substr(0, 34) keeps only
    // them. Columns count bytes from 1: "mass\n" gives no-value at 6:5, just past the key, and "
    // mass\t1500" gives it at 6:7, the tab, since only a space separates key and value.
    expect_cases({
        {"unknown key", CAR + "redlin 7000\n", {"6:1 error unknown-key"}},
        {"a key alone", CAR + "mass\n", {"6:5 error no-value"}},
        {"a tab only", CAR + "  mass\t1500\n", {"6:7 error no-value"}},
        {"lower-case r", "ftire 225/50 r16\n" + CAR.substr(17), {"1:14 error bad-tire"}},
        {"space before the slash", CAR + "rtire 245 /40 R17\n", {"6:1 warning duplicate-key", "2:1 note duplicate-key",
                                                                  "6:10 error bad-tire"}},
        {"a tab before the size", "ftire\t225/50 R16\n" + CAR.substr(17), {"1:6 error bad-tire"}},
        {"no rim, at the line's end", "ftire 225/50\n" + CAR.substr(17), {"1:13 error bad-tire"}},
        {"no size, at the line's end", "ftire \r\n" + CAR.substr(17), {"1:7 error bad-tire"}},
        {"no tires", CAR.substr(34), {"1:1 error missing-tire", "1:1 error missing-tire"}},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + CAR, {"1:1 error encoding"}},
        {"UTF-16", std::string("m\0a\0s\0s\0 \0" "1\0\n\0", 14), {"1:1 error encoding"}},
        {"UTF-16, big end first, byte order mark", std::string("\xFE\xFF\0m\0a", 6), {"1:1 error encoding"}},
        {"lone CR line ends", "ftire 225/50 R16\rrtire 245/40 R17\r", {"1:17 error line-ends"}},
        {"a car file", a_car_file(), {"1:1 error car-file"}},
        {"a car file cut short", a_car_file().substr(0, 300), {"1:1 error car-file"}},
        {"key and value joined by a no-break space", CAR + "mx\xC2\xA0" "1180\n", {"6:1 error unknown-key"}},
    });
    // More than 256 stored lines: the first piece past the limit, even blank.
    std::string long_text;
    for (int i = 0; i < 256; ++i)
        long_text += "mass " + std::to_string(i) + "\n";
    list found = found_in(long_text + "\n");
    // The count is used rather than list equality because the 256 settings of mass also bring
    // duplicate-key findings; the list's size is printed on failure.
    EXPECT_EQ(std::count(found.begin(), found.end(), "257:1 error too-many-lines"), 1) << found.size();
}

// A unit after a space is only a note when it is the key's own (rpm for redline, kg for mass); a
// unit needing conversion, or of another quantity, is a warning, as is any text glued to the
// number.
TEST(CheckDefinition, WarnsOfTextsThatCompileToSomethingElse)
{
    // Columns point at the first byte the reading stops at: the comma of "mx 1,500" is column 5.
    // In the long line, 255 bytes are read as one piece, so split-line stands at 6:256 and the
    // rest is read as a line of its own whose '2', at column 4 + 300 + 1 = 305, is an unknown key.
    // In the cut rim, "225/40", 23 spaces and "R18" make 32 characters from column 7, so the 31
    // kept end just before the '8' at column 38.
    expect_cases({
        {"thousands comma", CAR + "mx 1,500\n", {"6:5 warning trailing-text"}},
        {"thousands point and decimal comma", CAR + "mx 1.420,5\n", {"6:9 warning trailing-text"}},
        {"no-break space between thousands", CAR + "mx 1\xC2\xA0" "180\n", {"6:5 warning trailing-text"}},
        {"narrow no-break space between thousands", CAR + "mx 1\xE2\x80\xAF" "180\n", {"6:5 warning trailing-text"}},
        {"Latin-1 no-break space between thousands", CAR + "mx 1\xA0" "180\n", {"6:5 warning trailing-text"}},
        {"a second value after a tab", CAR + "mx 1180\t1250\n", {"6:9 warning trailing-text"}},
        {"a power of ten", CAR + "mx 7x10^-5\n", {"6:5 warning trailing-text"}},
        {"an exponent without digits", CAR + "mx 1.18e\n", {"6:8 warning trailing-text"}},
        {"decimal comma", CAR + "wheelbase 2,55\n", {"6:12 warning trailing-text"}},
        {"unit glued", CAR + "power_max 150kW\n", {"6:14 warning trailing-text"}},
        {"letter O", CAR + "redline 15OO\n", {"6:11 warning trailing-text"}},
        {"space inside", CAR + "mx 1 500\n", {"6:6 warning trailing-text"}},
        {"second key", CAR + "mx 1 redline 7000\n", {"6:6 warning trailing-text"}},
        {"unit after a space", CAR + "mx 1500 kg\n", {"6:9 note trailing-text"}},
        {"the key's own unit", CAR + "redline 7400 rpm\n", {"6:14 note trailing-text"}},
        {"another unit of the key's quantity", CAR + "wheelbase 2510 mm\n", {"6:16 warning trailing-text"}},
        {"a unit of another quantity", CAR + "wheelbase 2.5 kg\n", {"6:15 warning trailing-text"}},
        {"equals sign", CAR + "mx = 1500\n", {"6:4 warning not-a-number"}},
        {"quotes", CAR + "mx \"1500\"\n", {"6:4 warning not-a-number"}},
        {"a word", CAR + "mx heavy\n", {"6:4 warning not-a-number"}},
        {"nothing after the space", CAR + "mx \n", {"6:4 warning not-a-number"}},
        {"tab then a comment", CAR + "mx\t1500 ; kg\n", {"6:3 warning not-a-number"}},
        {"indented", CAR + "   mx 3.5\n", {"6:1 warning indented-key"}},
        {"set again", CAR + "MASS 1400\n", {"6:1 warning duplicate-key", "3:1 note duplicate-key"}},
        {"gears with a fraction", CAR + "num_gears 1.9\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "6:11 warning integer-value"}},
        {"gears beyond 32 bits", CAR + "num_gears 4294967297\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "6:11 warning integer-value"}},
        {"infinity", CAR + "mx 1e40\n", {"6:4 warning out-of-range"}},
        {"flushed to zero", CAR + "mx -1e-50\n", {"6:4 warning out-of-range"}},
        {"lone CR line ends that compile", "ftire 225/50 R16\r" + std::string(238, ' ') + "rtire 245/40 R17\r",
         {"1:17 warning line-ends"}},
        {"long line", CAR + "mx 1" + std::string(300, ' ') + "2\n", {"6:256 warning split-line",
                                                                      "6:305 error unknown-key"}},
        {"0x1A before more", CAR + "\x1A" "mx 1\n", {"6:1 warning text-ignored"}},
        {"zero byte", CAR + std::string("mx 15\0" "00\n", 9), {"6:6 warning text-ignored"}},
        {"no mass", CAR.substr(0, 34) + "num_gears 1\ng1 1\n", {"1:1 warning implausible"}},
        {"nine gears", CAR + "num_gears 9\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "6:11 warning implausible"}},
        {"gears never set", CAR + "num_gears 3\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "6:11 warning implausible"}},
        {"a gear left at 0", CAR + "num_gears 2\ng2 0\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "7:4 warning implausible"}},
        {"a gear beyond the top one", CAR + "g2 2.1\n", {"6:4 warning implausible"}},
        {"a ratio above the one before", CAR + "num_gears 2\ng2 3.6\n",
         {"6:1 warning duplicate-key", "4:1 note duplicate-key", "7:4 warning implausible"}},
        {"a negative ratio", CAR + "g1 -3.5\n", {"6:1 warning duplicate-key", "5:1 note duplicate-key",
                                                   "6:4 warning implausible"}},
        {"a share as a percentage", CAR + "weight_distribution 53\n", {"6:21 warning implausible"}},
        {"a share above 1", CAR + "torque_balance 1.5\n", {"6:16 warning implausible"}},
        {"a thousands point", CAR + "redline 7.400\n", {"6:9 warning implausible"}},
        {"below the range", CAR + "fcamber1 -20\n", {"6:10 warning implausible"}},
        {"the key's own unit hides no range", CAR + "redline 7.400 rpm\n",
         {"6:9 warning implausible", "6:15 note trailing-text"}},
        {"infinity, said once", CAR + "wheelbase 1e40\n", {"6:11 warning out-of-range"}},
        {"a tire of no width", "ftire 0/50 R16\n" + CAR.substr(17), {"1:7 warning implausible"}},
        {"a tire four digits wide", "ftire 2255/40 R17\n" + CAR.substr(17), {"1:7 warning implausible"}},
        {"an aspect ratio of 400", CAR + "rtire 225/400 R17\n",
         {"6:1 warning duplicate-key", "2:1 note duplicate-key", "6:11 warning implausible"}},
        {"a rim of 180 inches", "ftire 225/40 R180\n" + CAR.substr(17), {"1:15 warning implausible"}},
        {"a decimal comma in the rim", "ftire 225/40 R17,5\n" + CAR.substr(17), {"1:17 warning trailing-text"}},
        {"a space inside the rim", "ftire 225/40 R1 8\n" + CAR.substr(17), {"1:16 warning trailing-text"}},
        {"a rim cut at 31 characters", "ftire 225/40" + std::string(23, ' ') + "R18\n" + CAR.substr(17),
         {"1:38 warning text-ignored"}},
        {"a load index and speed rating", "ftire 225/50 R16 91\nrtire 245/40 R17 95Y\n" + CAR.substr(34), {}},
    });
}

TEST(CheckDefinition, UsesTheSameTextRulesAsRigsmith)
{
    // CR LF and lone CR: columns count bytes, lines end at LF only.
    expect_cases({
        {"CR LF", "ftire 225/50 R16\r\nrtire 245/40 R17\r\nmass 1,5\r\nnum_gears 1\r\ng1 2\r\n", {"3:7 warning trailing-text"}},
        {"lone CR", CAR + "mx 1\rmy 2\n", {"6:6 warning trailing-text"}},
        {"comment-only and blank lines count", "; x\n\n" + CAR + "mx 1,5\n", {"8:5 warning trailing-text"}},
    });
}

// The value is named as it is stored: "mx 1,500" stores "1", "mx 1e40" "inf", "mx -1e-50" "-0",
// "mx = 1" and an over-indented line "0", "num_gears 6.9" "6". Where the whole number is read, as
// "1.5d3" or "7.400", it is kept as written, not reformatted.
TEST(CheckDefinition, NamesTheValueRigsmithStores)
{
    const struct {
        std::string line;
        std::string stored;
    } cases[] = {
        {"mx 1,500\n", "1"},       {"mx 15OO\n", "15"},     {"mx 1e40\n", "inf"},         {"mx -1e-50\n", "-0"},
        {"mx = 1\n", "0"},         {"   mx 3.5\n", "0"},   {"num_gears 6.9\n", "6"},      {"mx 2.55mm\n", "2.55"},
        {"mx 1\nmx 1.5d3\n", "1.5d3"},      {"power_max 197 hp\n", "197"}, {"redline 7.400\n", "7.400"},
    };
    // Only the last diagnostic of each check is compared, so each line is chosen for its last
    // finding to carry the value in question.
    for (const auto& c : cases) {
        check_result found = check_definition(CAR + c.line, {});
        // ASSERT stops this test before back() is called on an empty result.
        ASSERT_FALSE(found.empty()) << c.line;
        EXPECT_EQ(found.back().stored, c.stored) << c.line;
    }
    // Keys are named as stored; a tire by the size it reads as.
    check_result tire = check_definition("ftire 0/50 R16 91V\n" + CAR.substr(17), {});
    // The tire line raises one implausible finding for its zero width, and its stored text is the
    // size alone, without the load index and speed rating " 91V".
    ASSERT_EQ(tire.size(), 1u);
    EXPECT_EQ(tire[0].stored, "0/50 R16");
    // A car file's values are no text's.
    check_result car_file = check_definition(a_car_file(), {});
    // A car file raises a single error, with no stored text, about the whole text rather than a
    // place in it.
    ASSERT_EQ(car_file.size(), 1u);
    EXPECT_EQ(car_file[0].stored, "");
    EXPECT_TRUE(about_whole_text(car_file[0]));
    // A line's own value, whatever a later line stores.
    for (const diagnostic& d : check_definition(CAR + "mx 1,500\nmx 1420\n", {})) {
        EXPECT_TRUE(d.code != "trailing-text" || d.stored == "1") << d.stored;
    }
    // An unknown key stores nothing, so its stored text is empty.
    check_result unknown = check_definition(CAR + "redlin 1\n", {});
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].stored, "");
}

TEST(CheckDefinition, KnowsAsMuchOfPlainLinesAsOfAnyOther)
{
    // "key number" lines, nearly all of most texts, are read the quick way:
    // where each key and number stands, and the number as written, must
    // come out as they do for any other line. Trailing white space and a CR
    // LF end keep a line plain.
    check_result found = check_definition(CAR + "mass 1400 \t\r\nmass   -1.25e2\n", {});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].line, 7);
    EXPECT_EQ(found[0].column, 1);
    EXPECT_EQ(found[0].message,
              "'mass' is set again (3 times in all): rigsmith keeps only this last value; it was first set on line 3");
    // stored keeps the number's own spelling "-1.25e2", while the message below states it worked
    // out as -125 kg.
    EXPECT_EQ(found[0].stored, "-1.25e2");
    EXPECT_EQ(found[1].line, 3);
    EXPECT_EQ(found[1].code, "duplicate-key");
    EXPECT_EQ(found[2].line, 7);
    EXPECT_EQ(found[2].column, 8);
    EXPECT_EQ(found[2].message, "'mass' is -125 kg, outside what any car has (50 to 60,000 kg)");
}

// rounded_text is the formatter for numbers the checker works out itself, such as unit
// conversions.
TEST(CheckDefinition, RoundsTheNumbersItWorksOut)
{
    const struct {
        double number;
        // A null text means rounded_text must refuse the number and return false.
        const char* text; // null: beyond a float
    } cases[] = {
        {146902.874, "146903"}, {2.51, "2.51"},         {0.05f, "0.05"},       {3e6, "3000000"},
        {-1.1459155902616465, "-1.14592"},               {0.000123456789, "0.000123457"},
        {999999.7, "1000000"},  {0.0, "0"},             {-0.0, "0"},           {1234567.8, "1234568"},
        {1e20, "100000000000000000000"},       {1e-30, "1e-30"},       {1e39, nullptr},       {-1e39, nullptr},
    };
    // The table shows about six significant digits (146902.874 gives "146903", -1.1459155902616465
    // gives "-1.14592", 999999.7 rounds up to "1000000"), 1e20 written out in full, 1e-30 in
    // exponent form, "0" for -0.0, and false for 1e39 and -1e39, beyond the range of a float.
    for (const auto& c : cases) {
        number_text text;
        bool written = rounded_text(c.number, text);
        EXPECT_EQ(written, c.text != nullptr) << c.number;
        // The text is compared only when one was expected, so an unexpected true for a null row is
        // reported by the line above and null never reaches EXPECT_STREQ.
        if (written && c.text != nullptr) {
            EXPECT_STREQ(text.data(), c.text) << c.number;
        }
    }
}

// `count` faces, four bytes each in UTF-8.
std::string faces(int count)
{
    // Each pass appends the four UTF-8 bytes of one character, so faces(50) is 200 bytes; the
    // message case quoting it keeps faces(37), 148 bytes, before "...", never part of a character.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xF0\x9F\x98\x80";
    return text;
}

// The expected text must match a whole message exactly; conversions are worked into the key's
// unit, e.g. 2510 mm gives 2.51 m and 13.2 US gallons 49.9674 litres, and control or stray bytes
// such as 0xB0 and ESC are shown as \x escapes.
TEST(CheckDefinition, SaysWhatIsStoredAndHowToFixIt)
{
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"mass 1,500\n", "'1,500': rigsmith reads the number up to the comma and stores 1; write 1500 (without a "
                         "thousands separator), or 1.500 if the comma is a decimal comma"},
        {"wheelbase 2,55\n", "'2,55': rigsmith reads the number up to the comma and stores 2; write 2.55 (the decimal "
                             "point is a full stop)"},
        {"redlin 7000\n", "'redlin' is not a key; did you mean 'redline'?"},
        {"weight 0.5\n", "'weight' is not a key; did you mean 'mass' or 'weight_distribution'?"},
        {"Gear1 3.5\n", "'Gear1' is not a key; did you mean 'g1'?"},
        {"final_drive 3.9\n", "'final_drive' is not a key; did you mean 'rear_end_ratio1' or 'rear_end_ratio2'?"},
        {"suspention_stiffness 1\n", "'suspention_stiffness' is not a key; did you mean 'fsprings1' or 'rsprings1'?"},
        {"mass=1500\n", "'mass=1500' is not a key: separate key and value with a space, as in 'mass 1500'"},
        {"ftire_width 225\n", "'ftire_width' is not a key: the tire's width, aspect ratio and rim are set together "
                              "by 'ftire', as in 'ftire 225/50 R16'"},
        {"mx 1500 redline 7000\n", "a second key on the line: rigsmith sets only 'mx' (to 1500) and ignores "
                                   "'redline 7000'; put each key on a line of its own"},
        {"rtire 245/40 r17\n", "'rtire' size '245/40 r17' does not read as W/A RR (as in 225/50 R16): the R must be "
                               "upper case"},
        {"rtire P245/40R17\n", "'rtire' size 'P245/40R17' does not read as W/A RR (as in 225/50 R16): it must start "
                               "with the width: drop 'P'"},
        {"rtire 245/40 ZR17\n", "'rtire' size '245/40 ZR17' does not read as W/A RR (as in 225/50 R16): write R, not "
                                "ZR (the speed rating is not part of the size)"},
        {"rtire 225/40 R17,5\n", "'rtire' rim '17,5': rigsmith reads the rim up to the comma and stores 17; write 17.5 "
                                 "(the decimal point is a full stop)"},
        {"rtire 225/40 R1 8\n", "'rtire' rim '1 8' has a space inside the number: rigsmith stores 1; write 18"},
        {"rtire 225/40" + std::string(23, ' ') + "R18\n",
         "rigsmith keeps only the first 31 characters of a tire size, so it reads the rim of 'rtire' as 1, not 18: "
         "write the size without the spaces, as in 'rtire 225/50 R16'"},
        {"rtire 2255/40 R17\n", "'rtire' width '2255' is no tire's (they run from 60 to 800 mm): rigsmith stores 2255"},
        {"rtire 225/400 R17\n", "'rtire' aspect ratio '400' is no tire's (they run from 10 to 150): rigsmith stores 400"},
        {"rtire 225/40 R180\n", "'rtire' rim '180' is no tire's (they run from 5 to 30 inches): rigsmith stores 180"},
        {"num_gears 2\ng2 2.5\ng3 1\n", "'g3' is 1, but 'num_gears' is 2: a car with 2 gears never uses 'g3'; set "
                                          "'num_gears' to 3 or more, or leave the ratio out"},
        {"num_gears 2\ng2 3.6\n", "'g2' is 3.6, not below 'g1' (3.5): the ratios fall from 'g1' to 'g2', the top "
                                  "gear; are two swapped?"},
        {"g1 -3.5\n", "'g1' is -3.5: a forward gear's ratio is greater than 0"},
        {"num_gears 4\n", "'g2', 'g3' and 'g4' are never set, so they are 0, while 'num_gears' is 4: every forward "
                          "gear needs a ratio"},
        {"   g1 3.5\n", "the line is indented by more spaces than 'g1' has characters, so rigsmith reads the value "
                        "from 'g1 3.5' and stores 0: indent with a tab, or not at all"},
        {"redline 15OO\n", "'15OO' has the letter 'O' where a digit belongs: rigsmith stores 15; write 1500"},
        {"mass 1.420,5\n", "'1.420,5': rigsmith reads the number up to the comma and stores 1.420; write 1420.5 "
                             "(without the point between thousands, and with a full stop for the decimal comma)"},
        {"mass 1\xC2\xA0" "180\n", "'1\\u00a0" "180' has a no-break space (\\u00a0) between its digits, which rigsmith "
                                  "does not read as a space or as part of the number: it stores 1; write 1180"},
        {"mass 1\xE2\x80\xAF" "180\xE2\x80\xAF" "500\n", "'1\\u202f" "180\\u202f" "500' has a narrow no-break space "
                                                       "(\\u202f) between its digits, which rigsmith does not read as a "
                                                       "space or as part of the number: it stores 1; write 1180500"},
        {"mass\xC2\xA0" "1180\n", "'mass\\u00a0" "1180' is not a key: 'mass' is followed by a no-break space (\\u00a0), "
                                 "but only a space separates key and value; write 'mass 1180'"},
        {"mass\xA0" "1180\n", "'mass\\xa0" "1180' is not a key: 'mass' is followed by a no-break space (\\xa0), but "
                            "only a space separates key and value; write 'mass 1180'"},
        {"m\xE2\x80\x8B" "ass 1180\n", "'m\\u200b" "ass' is not a key"},
        {"mass 1180\t1250\n", "a second value follows the number: rigsmith stores 1180 and ignores '1250'; a line "
                               "holds one key and one value"},
        {"mass 1180 1250\n", "'1180 1250' has a space inside the number: rigsmith stores 1180; write the number "
                             "without spaces"},
        {"mx 7x10^-5\n", "'7x10^-5' is written as a power of ten, which rigsmith does not read: it stores 7; write "
                         "7e-5"},
        {"mx 7\xC3\x97" "10^3\n", "'7\xC3\x97" "10^3' is written as a power of ten, which rigsmith does not read: it "
                                "stores 7; write 7e3"},
        {"mx 1.18e\n", "'1.18e' has an exponent letter with no digits after it: rigsmith stores 1.18; write the "
                       "exponent's digits (as in 1.18e3), or leave out 'e'"},
        {"fuel_capacity 62l\n", "the unit 'l' is glued to the number: rigsmith stores 62 and converts no units; "
                                 "write the number alone (a comment can name the unit: 62 ; l)"},
        // A unit that is not the key's: the number in the key's unit.
        {"power_max 197 hp\n", "'power_max' is in W, so rigsmith stores 197 W: 197 hp is 146,903 W (taken as "
                               "mechanical horsepower; in metric horsepower, 144,893 W); write 'power_max 146903'"},
        {"power_max 147 kW\n",
         "'power_max' is in W, so rigsmith stores 147 W: 147 kW is 147,000 W; write 'power_max 147000'"},
        {"power_max 150kW\n", "the unit 'kW' is glued to the number, and 'power_max' is in W, so rigsmith stores 150 "
                              "W: 150 kW is 150,000 W; write 'power_max 150000'"},
        {"wheelbase 2510 mm\n",
         "'wheelbase' is in m, so rigsmith stores 2510 m: 2510 mm is 2.51 m; write 'wheelbase 2.51'"},
        {"mass 2601 lbs\n",
         "'mass' is in kg, so rigsmith stores 2601 kg: 2601 lbs is 1179.79 kg; write 'mass 1179.79'"},
        {"mass 1.5 t\n", "'mass' is in kg, so rigsmith stores 1.5 kg: 1.5 t is 1500 kg; write 'mass 1500'"},
        {"torque_max 207 lb-ft\n", "'torque_max' is in N m, so rigsmith stores 207 N m: 207 lb-ft is 280.654 N m; "
                                   "write 'torque_max 280.654'"},
        {"torque_max 300 lbf ft\n", "'torque_max' is in N m, so rigsmith stores 300 N m: 300 lbf ft is 406.745 N m; "
                                    "write 'torque_max 406.745'"},
        {"fsprings1 28 N/mm\n",
         "'fsprings1' is in N/m, so rigsmith stores 28 N/m: 28 N/mm is 28,000 N/m; write 'fsprings1 28000'"},
        {"fsprings1 150 lbf/in\n", "'fsprings1' is in N/m, so rigsmith stores 150 N/m: 150 lbf/in is 26,269 N/m; "
                                   "write 'fsprings1 26269'"},
        {"fuel_capacity 13.2 gal\n", "'fuel_capacity' is in litres, so rigsmith stores 13.2 litres: 13.2 gal is "
                                     "49.9674 litres (taken as US gallons; in imperial gallons, 60.0084 litres); "
                                     "write 'fuel_capacity 49.9674'"},
        {"fuel_capacity 13.2 imp gal\n", "'fuel_capacity' is in litres, so rigsmith stores 13.2 litres: 13.2 imp gal "
                                         "is 60.0084 litres; write 'fuel_capacity 60.0084'"},
        {"fcamber1 -0.02 rad\n", "'fcamber1' is in degrees, so rigsmith stores -0.02 degrees: -0.02 rad is -1.14592 "
                                 "degrees; write 'fcamber1 -1.14592'"},
        {"frontal_area 22 sq ft\n", "'frontal_area' is in m^2, so rigsmith stores 22 m^2: 22 sq ft is 2.04387 m^2; "
                                    "write 'frontal_area 2.04387'"},
        {"wheelbase 2.5 kg\n", "'wheelbase' is in m, and 'kg' is a unit of mass: rigsmith stores 2.5 and converts no "
                               "units"},
        {"redline 7400 rpm\n", "'rpm' after the number is ignored: rigsmith stores 7400 and converts no units"},
        {"mx 1500 N m\n", "'N m' after the number is ignored: rigsmith stores 1500 and converts no units"},
        // A value outside its key's plausible range, and where the text
        // shows it, the likely cause.
        {"mass 1.500\n", "'mass' is 1.5 kg, outside what any car has (50 to 60,000 kg): if '.' separates thousands "
                         "here, write 1500"},
        {"power_max 147.000\n", "'power_max' is 147 W, outside what any car has (1000 to 3,000,000 W): if '.' "
                                "separates thousands here, write 147000"},
        {"redline 7.400\n", "'redline' is 7.4 rpm, outside what any car has (1000 to 25,000 rpm): if '.' separates "
                            "thousands here, write 7400"},
        {"wheelbase 2510\n", "'wheelbase' is 2510 m, outside what any car has (0.5 to 12 m)"},
        {"torque_balance 100\n", "'torque_balance' is 100, outside 0 to 1: it is the share of the drive torque sent "
                                 "to the front axle; if 100 is a percentage, write 1"},
        {"torque_balance 1.5\n", "'torque_balance' is 1.5, outside 0 to 1: it is the share of the drive torque sent "
                                 "to the front axle"},
        {"weight_distribution 53\n", "'weight_distribution' is 53, outside 0 to 1: it is the share of the mass on "
                                     "the front axle; if 53 is a percentage, write 0.53"},
        // The user's bytes are shown, never passed to the console as they are.
        {"mx 1500\xB0\x1B[31mred\n", "the unit '\\xb0\\x1b[31mred' is glued to the number: rigsmith stores 1500 "
                                     "and converts no units; write the number alone (a comment can name the unit: "
                                     "1500 ; \\xb0\\x1b[31mred)"},
        // A message with long quotes is long, not cut short.
        {"mx 1500" + faces(50) + "\n", "the unit '" + faces(37) + "...' is glued to the number: rigsmith stores 1500 "
                                       "and converts no units; write the number alone (a comment can name the unit: "
                                       "1500 ; " + faces(37) + "...)"},
    };
    // said becomes true once any diagnostic's message equals the expected one, whichever finding
    // it belongs to; on failure the line and the first message found, or "nothing", are printed.
    for (const auto& c : cases) {
        check_result found = check_definition(CAR + c.line, {});
        bool said = false;
        for (const diagnostic& d : found)
            said = said || d.message == c.message;
        EXPECT_TRUE(said) << c.line << (found.empty() ? std::string("nothing") : found.front().message);
    }
    // A text of lone CR line ends is one line: said once, for the whole.
    check_result mac = check_definition("ftire 225/50 R16\rrtire 245/40 R17\rmass 1500\r", {});
    // Three lines ended only by CR form one line for the reader, so the text gets a single
    // line-ends finding for the whole, not one per CR nor findings about the keys inside it.
    ASSERT_EQ(mac.size(), 1u);
    EXPECT_EQ(mac[0].message, "the lines of this text end in a CR alone (as old Mac editors saved them), which ends "
                              "no line for rigsmith: it reads the whole text as one line, in pieces of 255 "
                              "characters; save the text with LF or CR LF line ends");
}

TEST(CheckDefinition, SuggestsEveryKeyFromItsMisspellings)
{
    // Each kind of edit, on every key long enough to make it unambiguous:
    // the key must be among the suggestions, whatever shortcut the search
    // takes past the others.
    for (const car_key& key : CAR_KEYS) {
        // Keys under four characters are skipped. The typos are: the first letter dropped, the
        // middle letter dropped, a 'q' inserted, the two middle letters swapped, and the
        // upper-cased name with its middle letter replaced by 'X'; for "mass", middle is 2 and
        // they are "ass", "mas", "maqss", "msas" and "MAXS".
        std::string name(key.name);
        if (name.size() < 4)
            continue;
        std::size_t middle = name.size() / 2;
        std::string swapped = name;
        std::swap(swapped[middle - 1], swapped[middle]);
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (std::string typo : {name.substr(1), name.substr(0, middle) + name.substr(middle + 1),
                                 name.substr(0, middle) + "q" + name.substr(middle), swapped,
                                 upper.substr(0, middle) + "X" + upper.substr(middle + 1)}) {
            // Swapping two equal middle letters gives the name itself, which would be a valid key,
            // not a typo.
            if (typo == name)
                continue;
            check_result found = check_definition(CAR + typo + " 1\n", {});
            // Each typo must raise exactly one finding, the unknown-key error, and its message
            // must quote the key among the suggestions.
            ASSERT_EQ(found.size(), 1u) << typo;
            EXPECT_NE(found[0].message.find("'" + name + "'"), std::string::npos) << typo << ": " << found[0].message;
        }
    }
}

TEST(CheckDefinition, OptionsShowAllNotesAndSilenceCodes)
{
    const std::string text = CAR + "mx 1500 kg\nmx 1,5\n";
    EXPECT_EQ(found_in(text), list({"6:9 note trailing-text", "7:1 warning duplicate-key", "6:1 note duplicate-key",
                                    "7:5 warning trailing-text"}));
    // silence_code returns true for these two codes, and silencing duplicate-key takes its note
    // away with the warning, leaving nothing at all.
    check_options quiet;
    EXPECT_TRUE(silence_code(quiet, "duplicate-key"));
    EXPECT_TRUE(silence_code(quiet, "trailing-text"));
    EXPECT_EQ(found_in(text, quiet), list{});
    check_options strict;
    // An error code and an unknown name are both refused with false, and neither counts in
    // silenced.
    EXPECT_FALSE(silence_code(strict, "unknown-key")); // an error: rigsmith fails all the same
    EXPECT_FALSE(silence_code(strict, "no-such-code"));
    EXPECT_EQ(strict.silenced, 0u);
    check_options all;
    // all_notes adds one unset-key note for each key CAR leaves unset, KEY_COUNT - 5 in all, the
    // first at 1:1.
    all.all_notes = true;
    list notes = found_in(CAR, all);
    EXPECT_EQ(notes.size(), KEY_COUNT - 5); // the five keys CAR sets
    EXPECT_EQ(notes.front(), "1:1 note unset-key");
    // A hundred notes on a short text say more than room was made for:
    // what was said before the room grew still reads as it was written.
    const check_result grown = check_definition(CAR + "mx 1,5\n", all);
    const diagnostic& comma = grown.back();
    ASSERT_EQ(comma.code, "trailing-text");
    EXPECT_EQ(comma.message, "'1,5': rigsmith reads the number up to the comma and stores 1; write 1.5 (the "
                             "decimal point is a full stop)");
    EXPECT_EQ(comma.stored, "1");
    ASSERT_EQ(comma.fixes.size(), 1u);
    EXPECT_EQ(comma.fixes[0].replacement, ".5");
    // The first note names 'my', one of the keys CAR leaves unset.
    EXPECT_EQ(grown.front().message, "'my' is never set, so rigsmith stores its default");
}

TEST(CheckDefinition, IgnoreCommentsSilenceWhatTheyNameWhereTheyStand)
{
    // CAR's two tire lines alone, so cases can supply their own mass and gear lines.
    const std::string tires = CAR.substr(0, 34);
    // A "; rigcheck: ignore CODES" comment silences those codes on its own line only;
    // "ignore-file" silences them in the whole text, but only ahead of the definitions. Errors
    // cannot be silenced, and findings about the whole text, placed at 1:1, yield only to
    // ignore-file. A comment that silences nothing gets an unused-ignore note at the code it
    // names, or at "ignore" when it names none: in "g1 1 ; rigcheck: ignore implausible" that is
    // column 25.
    expect_cases({
        {"one code", CAR + "mx 1500 kg ; rigcheck: ignore trailing-text\n", {}},
        {"two codes", CAR + "redline 7.400 rpm ; rigcheck: ignore implausible, trailing-text\n", {}},
        {"only the codes named", CAR + "redline 7.400 rpm ; rigcheck: ignore trailing-text\n",
         {"6:9 warning implausible"}},
        {"free text after the codes, CR LF", CAR + "mx 1500 kg ;rigcheck:ignore trailing-text as the manual has it\r\n",
         {}},
        {"the whole file", "; rigcheck: ignore-file duplicate-key\n" + CAR + "mass 1400\n", {}},
        {"the whole text only by ignore-file", tires + "num_gears 1\ng1 1 ; rigcheck: ignore implausible\n",
         {"1:1 warning implausible", "4:25 note unused-ignore"}},
        {"the whole text by ignore-file", "; rigcheck: ignore-file implausible\n" + tires + "num_gears 1\ng1 1\n", {}},
        {"a note goes with its warning, not alone",
         tires + "mass 1500 ; rigcheck: ignore duplicate-key\nnum_gears 1\ng1 3.5\nmass 1400\n",
         {"3:30 note unused-ignore", "6:1 warning duplicate-key", "3:1 note duplicate-key"}},
        {"not the next line", CAR + "; rigcheck: ignore trailing-text\nmx 1,5\n",
         {"6:20 note unused-ignore", "7:5 warning trailing-text"}},
        {"ignore-file after a definition", CAR + "mx 1,5 ; rigcheck: ignore-file trailing-text\n",
         {"6:5 warning trailing-text", "6:32 note unused-ignore"}},
        {"an error stays", CAR + "redlin 7000 ; rigcheck: ignore unknown-key\n",
         {"6:1 error unknown-key", "6:32 note unused-ignore"}},
        {"an error of a code that also warns", "\xEF\xBB\xBF" + CAR + "; rigcheck: ignore-file encoding\n",
         {"1:1 error encoding", "6:25 note unused-ignore"}},
        {"stale", CAR + "mx 1 ; rigcheck: ignore trailing-text\n", {"6:25 note unused-ignore"}},
        {"no such code", CAR + "mx 1,5 ; rigcheck: ignore trailng-text\n",
         {"6:5 warning trailing-text", "6:27 note unused-ignore"}},
        {"no code at all", CAR + "mx 1 ; rigcheck: ignore\n", {"6:18 note unused-ignore"}},
        {"unused-ignore silenced too", "; rigcheck: ignore-file unused-ignore\n" + CAR + "mx 1 ; rigcheck: ignore implausible\n",
         {}},
        {"a remark, not a comment to act on", CAR + "; rigcheck: checked by hand\n", {}},
        {"not in a comment", CAR + "mx 1,5 rigcheck: ignore trailing-text\n", {"6:5 warning trailing-text"}},
    });
    // A code this run does not report cannot be judged unused.
    check_options quiet;
    // With trailing-text silenced by option it is never reported, so a comment naming it cannot be
    // judged unused and adds no note.
    silence_code(quiet, "trailing-text");
    EXPECT_EQ(found_in(CAR + "mx 1 ; rigcheck: ignore trailing-text\n", quiet), list{});
    // unset-key is reported only with all_notes; without it, ignore-file unset-key raises no
    // unused-ignore.
    EXPECT_EQ(found_in("; rigcheck: ignore-file unset-key\n" + CAR), list{});
    check_options all;
    all.all_notes = true;
    // With all_notes, the same comment silences every unset-key note and so is used.
    EXPECT_EQ(found_in("; rigcheck: ignore-file unset-key\n" + CAR, all), list{});
    // One comment naming an error code and a name that is no code: the error comes first, then one
    // note for each name that silences nothing, in the order named.
    const check_result said = check_definition(CAR + "redlin 1 ; rigcheck: ignore unknown-key, mx\n", {});
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1].message, "'unknown-key' is an error here, and an error cannot be silenced: rigsmith fails on "
                               "the text all the same");
    EXPECT_EQ(said[2].message, "'mx' is no code, so this comment silences nothing (rigcheck --help lists the codes)");
}

TEST(CheckDefinition, TellsWholeTextProblemsApart)
{
    // Without tire lines, each finding, the two missing-tire errors included, is about the text as
    // a whole.
    check_result no_tires = check_definition(CAR.substr(34), {});
    ASSERT_FALSE(no_tires.empty());
    for (const diagnostic& d : no_tires)
        EXPECT_TRUE(about_whole_text(d)) << d.message;
    check_result marked = check_definition("\xEF\xBB\xBF" "mass 1\n" + CAR, {});
    ASSERT_FALSE(marked.empty());
    for (const diagnostic& d : marked)
        EXPECT_EQ(about_whole_text(d), d.code != "encoding" && d.code != "duplicate-key") << d.message;
}

} // namespace

namespace {

// The bytes of line `line` of `text` from byte column `column` to just
// before `end_column`.
std::string range_text(const std::string& text, const diagnostic& d)
{
    // Walks to the start of line d.line by finding each LF before it, then takes end_column -
    // column bytes from the 1-based byte column; a finding whose two columns are equal gives "".
    std::size_t start = 0;
    for (std::int32_t line = 1; line < d.line; ++line)
        start = text.find('\n', start) + 1;
    return text.substr(start + static_cast<std::size_t>(d.column - 1),
                       static_cast<std::size_t>(d.end_column - d.column));
}

} // namespace

// Each diagnostic covers the text it is about, on its own line; one about
// the text as a whole covers nothing.
TEST(CheckDefinition, ReportsTheRangeItIsAbout)
{
    // Covered ranges: the value for number findings, the unread rest for trailing-text ("OO",
    // "kg", and "lb" without the CR of CR LF), the tab for no-value, spaces and key for
    // indented-key, from the first unreadable byte for bad-tire ("x50 R16"), the rim digits for an
    // implausible rim, and nothing for missing-tire.
    const struct {
        std::string text;
        std::string code;
        std::string covered;
    } cases[] = {
        {CAR + "redlin 7000\n", "unknown-key", "redlin"},
        {CAR + "mass\t1500\n", "no-value", "\t"},
        {CAR + "mass 1400\n", "duplicate-key", "mass"},
        {CAR + "mass 15OO\n", "trailing-text", "OO"},
        {CAR + "mass 1500kg\n", "trailing-text", "kg"},
        {CAR + "mass 1500 lb\r\n", "trailing-text", "lb"},
        {CAR + "mass kg\n", "not-a-number", "kg"},
        {CAR + "num_gears 1.5\n", "integer-value", "1.5"},
        {CAR + "mass 1e99\n", "out-of-range", "1e99"},
        {CAR + "mass 1.5\n", "implausible", "1.5"},
        {CAR + "    g1 3.5\n", "indented-key", "    g1"},
        {"ftire 225x50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n", "bad-tire", "x50 R16"},
        {"ftire 225/50 R99\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n", "implausible", "99"},
        {"\xEF\xBB\xBF" + CAR, "encoding", "\xEF\xBB\xBF"},
        {CAR + "mass 1500 ; rigcheck: ignore implausible\n", "unused-ignore", "implausible"},
        {CAR + "mass 1500 ; rigcheck: ignore\n", "unused-ignore", "ignore"},
        {"rtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n", "missing-tire", ""},
    };
    for (const auto& c : cases) {
        check_result found = check_definition(c.text, check_options{});
        // The first diagnostic with the case's code is taken, so a case's other findings do not
        // matter here.
        auto d = std::find_if(found.begin(), found.end(), [&](const diagnostic& f) { return f.code == c.code; });
        ASSERT_NE(d, found.end()) << c.text;
        // Every range starts and ends on the same line.
        EXPECT_EQ(d->end_line, d->line) << c.text;
        EXPECT_EQ(range_text(c.text, *d), c.covered) << c.text;
    }
    // The note of a duplicate belongs to it, at the key where it was first set.
    check_result twice = check_definition(CAR + "mass 1400\n", check_options{});
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_FALSE(twice[0].related);
    EXPECT_TRUE(twice[1].related);
    EXPECT_EQ(range_text(CAR, twice[1]), "mass");
}

// The diagnostics view texts that their result owns: none views the
// checked bytes, and moving the result (as a document's check is moved
// into place in the language server) leaves every view valid.
TEST(CheckDefinition, ResultKeepsItsTextsWhereverItMoves)
{
    // The text is held in a unique_ptr so reset() can free its bytes while the check result still
    // exists.
    auto text = std::make_unique<std::string>(CAR + "mass 1,500\nredlin 1\nmx 1\nmx 2\n");
    check_result first = check_definition(*text, {});
    std::vector<std::string> said;
    // Every message, stored value and fix replacement is copied into std::string while the text is
    // alive, to compare with what the result still says afterwards.
    for (const diagnostic& d : first) {
        said.push_back(std::string(d.message) + "|" + std::string(d.stored));
        for (const text_fix& fix : d.fixes)
            said.push_back(std::string(fix.replacement));
    }
    text.reset();
    std::vector<check_result> moved;
    moved.push_back(std::move(first));
    // Growing the vector, first by one and then to nine elements, makes it move its elements,
    // moved[0] among them, into new storage.
    moved.emplace_back(); // the vector grows: the results move
    moved.resize(9);
    std::vector<std::string> after;
    for (const diagnostic& d : moved[0]) {
        after.push_back(std::string(d.message) + "|" + std::string(d.stored));
        for (const text_fix& fix : d.fixes)
            after.push_back(std::string(fix.replacement));
    }
    EXPECT_EQ(after, said);
    // The text raises trailing-text, unknown-key and duplicate-key findings with fixes, so at
    // least six strings are compared, not an empty list.
    EXPECT_GE(said.size(), 6u); // warnings, a note, fixes
}
