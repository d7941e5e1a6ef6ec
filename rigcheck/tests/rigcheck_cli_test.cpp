// rigcheck end to end: the built program on real files in a temporary
// directory, checking stdout, stderr and the exit status exactly.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testkit.h"

namespace fs = std::filesystem;
using testkit::exit_status;
using testkit::plain_lines;
using testkit::write_file;

namespace {

// A plausible car with nothing to say about it; cases add lines after it.
const std::string CAR = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n";

// Fixture for every test. Each test gets a fresh `dir`, and both programs run with it as their
// working directory, so bare names such as "car.txt" refer to files that `write` put there.
class Rigcheck : public ::testing::Test {
protected:
    // The temporary directory shared by the files that `write` creates and by both programs' runs;
    // each test has its own.
    testkit::temp_dir dir;

    // Runs rigcheck, located through testkit::program, with `args` and optional run options. Both
    // stdout and stderr pass through plain_lines before any test compares them, so every
    // expectation in this file is written against that form.
    testkit::run_result rigcheck(const std::vector<std::string>& args, const testkit::run_options& options = {})
    {
        testkit::run_result r = testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), args, dir.path(), options);
        r.out = plain_lines(r.out);
        r.err = plain_lines(r.err);
        return r;
    }
    // Runs rigsmith with no options and returns its result as run gives it. Tests use only its
    // status or the file it writes, to hold rigcheck's verdicts against what rigsmith really does.
    testkit::run_result rigsmith(const std::vector<std::string>& args)
    {
        return testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), args, dir.path());
    }
    // Writes `bytes` exactly as given, so cases can put CR, NUL, BOM and other control bytes into
    // a definition file.
    void write(const std::string& name, const std::string& bytes) { write_file(dir / name, bytes); }
};

// The lines of `text`.
std::vector<std::string> lines_of(const std::string& text)
{
    // Splits at LF only and drops whatever follows the last LF. "a\nb" gives {"a"}, and "" gives
    // nothing. A CR before the LF stays in the line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `end` is assigned in the condition; each round takes the text from `start` up to that LF,
    // then `start` moves past it.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// One JSON object of flat string, number and null members, as rigcheck
// writes them; an empty map when the text is not such an object.
std::map<std::string, std::string> parse_json_object(const std::string& text)
{
    // Strings are stored with a leading quote and no closing one, numbers as their digits, and
    // null as the bare word null. A test can therefore tell "\"1" (a string) from "1" (a number)
    // from "null".
    std::map<std::string, std::string> members;
    std::size_t at = 0;
    // Every malformed case goes through here, so a failed parse always yields an empty map rather
    // than the members read so far.
    auto fail = [&members] {
        members.clear();
        return members;
    };
    auto string_at = [&](std::string& out) {
        if (at >= text.size() || text[at] != '"')
            return false;
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] == '\\') {
                char escaped = text[++at];
                if (escaped == 'u') {
                    out += static_cast<char>(std::stoi(text.substr(at + 1, 4), nullptr, 16));
                    at += 4;
                } else {
                    out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
            } else {
                out += text[at];
            }
        }
        // True only when the loop stopped on the closing quote; the post-increment steps past that
        // quote.
        return at++ < text.size();
    };
    // No whitespace is skipped anywhere, so only compact objects such as rigcheck writes are
    // accepted.
    if (text.empty() || text[at++] != '{')
        return fail();
    // Each round reads one "name":value pair; the loop ends at the closing brace or at the end of
    // the text.
    while (at < text.size() && text[at] != '}') {
        std::string name;
        std::string value;
        if (!string_at(name) || at >= text.size() || text[at++] != ':')
            return fail();
        // A value is recognised by its first character: null, a string, a list, otherwise digits.
        if (text.compare(at, 4, "null") == 0) {
            value = "null";
            at += 4;
        } else if (text[at] == '"') {
            if (!string_at(value))
                return fail();
            // The added quote marks the value as a string; see the member map above.
            value = "\"" + value;
        } else if (text[at] == '[') {
            // A list, kept as its text: brackets inside strings do not
            // occur in what the tests compare.
            int depth = 0;
            // Depth rises at '[' and falls at ']', so nested lists such as
            // "fixes":[{"range":{...}}] are kept whole, up to the bracket that closes the first.
            do {
                depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
                value += text[at++];
            } while (at < text.size() && depth > 0);
        } else {
            // Only unsigned integers are read. A '-' or any other character stays under the
            // cursor, and the next round then fails because it is not a quote.
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                value += text[at++];
        }
        // A repeated name keeps its last value.
        members[name] = value;
        // The comma is optional, so "a":1"b":2 is also accepted; the tests only feed rigcheck's
        // output.
        if (at < text.size() && text[at] == ',')
            ++at;
    }
    // Succeeds only when the closing brace is the very last character. Trailing text, or text that
    // ends before any brace, gives the empty map.
    return at + 1 == text.size() ? members : fail();
}

// Every .txt file in EXAMPLES_DIR must give exit status 0 and no output at all, on either stream.
TEST_F(Rigcheck, FindsNothingInTheBundledExamples)
{
    // Files with other extensions in the directory are skipped.
    for (auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() != ".txt")
            continue;
        auto r = rigcheck({entry.path().string()});
        EXPECT_EQ(r.status, 0) << entry.path();
        EXPECT_EQ(r.out + r.err, "") << entry.path();
    }
}

TEST_F(Rigcheck, PrintsEachProblemAsCompilersDo)
{
    write("car.txt", CAR + "mass 1,500 ; kg\r\nredlin\t7000\n");
    auto r = rigcheck({"car.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "car.txt:6:1: warning: 'mass' is set again: rigsmith keeps only this last value; it was first set on "
              "line 3 [duplicate-key]\n"
              "mass 1,500 ; kg\n"
              "^~~~\n"
              "car.txt:3:1: note: first set here [duplicate-key]\n"
              "mass 1500\n"
              "^~~~\n"
              "car.txt:6:7: warning: '1,500': rigsmith reads the number up to the comma and stores 1; write 1500 "
              "(without a thousands separator), or 1.500 if the comma is a decimal comma [trailing-text]\n"
              "mass 1,500 ; kg\n"
              "      ^~~~\n"
              "help: with the fix, the line reads: mass 1500 ; kg\n"
              "car.txt:7:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]\n"
              "redlin\\t7000\n"
              "^~~~~~\n"
              "help: with the fix, the line reads: redline\\t7000\n");
}

// CAR and more lines, 256 in all: as many as rigsmith takes.
std::string full_store()
{
    // CAR has 5 lines and i runs from 5 to 255, adding 251 lines of "mx i", for 256 in all.
    std::string text = CAR;
    for (int i = 5; i < 256; ++i)
        text += "mx " + std::to_string(i) + "\n";
    return text;
}

// What rigsmith writes for CAR.
std::string car_file_bytes()
{
    // Runs rigsmith in a scratch directory of its own so the fixture's `dir` stays untouched;
    // rigsmith's status is not checked here. The bytes feed the car-file case, which hands
    // rigsmith's output back to rigcheck.
    testkit::temp_dir scratch;
    write_file(scratch / "car.txt", CAR);
    testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"car.txt", "car.cf"}, scratch.path());
    return testkit::read_file(scratch / "car.cf");
}

// One case per diagnostic form. Each names the code, the file text and the expected "LINE:COLUMN:
// severity". Worked examples: in "ftire 225/50 r16" the lowercase r is column 14. CAR.substr(17)
// drops the ftire line, and CAR.substr(0, 34) keeps only the two tire lines. full_store() + "\r\n"
// adds a 257th line.
TEST_F(Rigcheck, ReportsEveryCodeAtItsLineAndColumn)
{
    const struct {
        const char* code;
        std::string text;
        const char* where; // "LINE:COLUMN: severity"
    } cases[] = {
        {"unknown-key", CAR + "redlin 7000\n", "6:1: error"},
        {"unknown-key", CAR + "  Weight_Distrib 0.5\r\n", "6:3: error"},
        {"no-value", CAR + "mass\n", "6:5: error"},
        {"no-value", CAR + "mass\t1500\r\n", "6:5: error"},
        {"bad-tire", "ftire 225/50 r16\n" + CAR.substr(17), "1:14: error"},
        {"bad-tire", CAR + "rtire 245 /40 R17\r\n", "6:10: error"},
        {"missing-tire", CAR.substr(17), "1:1: error"},
        {"too-many-lines", full_store() + "\r\n", "257:1: error"},
        {"encoding", "\xEF\xBB\xBF" + CAR, "1:1: error"},
        {"encoding", std::string("\xFF\xFEm\0a\0s\0s\0", 10), "1:1: error"},
        {"line-ends", "ftire 225/50 R16\rrtire 245/40 R17\r", "1:17: error"},
        {"line-ends", "ftire 225/50 R16\r" + std::string(238, ' ') + "rtire 245/40 R17\r", "1:17: warning"},
        {"car-file", car_file_bytes(), "1:1: error"},
        {"not-a-number", CAR + "mx = 1500\n", "6:4: warning"},
        {"not-a-number", CAR + "mx\t1500 ; kg\r\n", "6:3: warning"},
        {"trailing-text", CAR + "wheelbase 2,55\n", "6:12: warning"},
        {"trailing-text", CAR + "power_max 150kW\r\n", "6:14: warning"},
        {"trailing-text", CAR + "mx 1500 kg\n", "6:9: note"},
        {"trailing-text", CAR + "power_max 197 hp\r\n", "6:15: warning"},
        {"trailing-text", CAR + "redline 7400 rpm\n", "6:14: note"},
        {"indented-key", CAR + "   g1 3.5\n", "6:1: warning"},
        {"duplicate-key", CAR + "MASS 1400\n", "6:1: warning"},
        {"integer-value", CAR + "num_gears 1.9\n", "6:11: warning"},
        {"out-of-range", CAR + "mx 1e40\n", "6:4: warning"},
        {"split-line", CAR + "mx 1" + std::string(300, ' ') + "2\n", "6:256: warning"},
        {"text-ignored", CAR + "\x1A" "mx 1\n", "6:1: warning"},
        {"text-ignored", CAR + std::string("mx 15\0" "00\r\n", 10), "6:6: warning"},
        {"implausible", CAR + "weight_distribution 53\n", "6:21: warning"},
        {"implausible", CAR + "redline 7.400\r\n", "6:9: warning"},
        {"implausible", CAR.substr(0, 34) + "num_gears 1\ng1 1\n", "1:1: warning"},
        {"unused-ignore", CAR + "mx 1 ; rigcheck: ignore trailing-text\r\n", "6:25: note"},
        {"unused-ignore", CAR + "mx 1 ; rigcheck: ignore-file implausible\n", "6:30: note"},
    };
    // car.txt is rewritten for each case, and -q keeps the output to the header lines that are
    // searched.
    for (const auto& c : cases) {
        write("car.txt", c.text);
        auto r = rigcheck({"-q", "car.txt"});
        bool reported = false;
        // The case passes if any header line both starts with the file, position and severity and
        // ends with the bracketed code.
        for (const std::string& line : lines_of(r.out))
            reported = reported || (line.starts_with(std::string("car.txt:") + c.where + ": ") &&
                                    line.ends_with(std::string(" [") + c.code + "]"));
        EXPECT_TRUE(reported) << c.code << " at " << c.where << " in:\n" << r.out;
        // A warning or error makes status 1; a case expecting a note needs status 0. Any other
        // warning in a note case's text would therefore fail it.
        EXPECT_EQ(r.status, std::string(c.where).ends_with("note") ? 0 : 1) << c.code;
        EXPECT_EQ(r.err, "") << c.code;
    }
    // A clean CAR with --all-notes: the unset-key note for 'mx' must come first, at 1:1.
    write("car.txt", CAR);
    auto notes = rigcheck({"-q", "--all-notes", "car.txt"});
    EXPECT_EQ(notes.status, 0); // notes never make a problem
    EXPECT_TRUE(notes.out.starts_with("car.txt:1:1: note: 'mx' is never set, so rigsmith stores its default "
                                      "[unset-key]\n"))
        << notes.out;
}

// Holds rigcheck to rigsmith in both directions for each text: an ": error: " line appears exactly
// when rigsmith exits with a nonzero status. Both read the same car.txt, which each round
// overwrites.
TEST_F(Rigcheck, FindsAnErrorExactlyWhenRigsmithFails)
{
    const std::string texts[] = {
        CAR, CAR + "mass 1,500\n", CAR + "redlin 1\n", CAR + "   ftire 225/50 R16\n", CAR.substr(17),
        "\xEF\xBB\xBF" + CAR, CAR + "\x1A" "redlin 1\n", CAR + std::string(300, 'x') + "\n",
    };
    for (const std::string& text : texts) {
        write("car.txt", text);
        auto compiled = rigsmith({"car.txt", "car.cf"});
        bool compiles = compiled.status == 0;
        auto r = rigcheck({"-q", "car.txt"});
        EXPECT_EQ(r.out.find(": error: ") == std::string::npos, compiles)
            << text << "\nrigsmith: " << compiled.status << " " << compiled.out << compiled.err << "\nrigcheck: " << r.status
            << " " << r.out << r.err;
    }
}

// Files are checked in argument order, and "-" reads standard input, which is reported as <stdin>.
// A file that cannot be read is reported on stderr and turns the status into 2, while the files
// after it are still checked. good.txt produces no output, so only bad.txt and <stdin> appear.
TEST_F(Rigcheck, ChecksSeveralFilesAndStandardInputInOneRun)
{
    write("good.txt", CAR);
    write("bad.txt", CAR + "redlin 7000\n");
    write("stdin.txt", CAR + "mx 1,5\r\n");
    testkit::run_options input;
    input.stdin_path = (dir / "stdin.txt").string();
    auto r = rigcheck({"-q", "bad.txt", "missing.txt", "good.txt", "-"}, input);
    EXPECT_EQ(r.status, 2); // a file could not be read; the others were checked
    EXPECT_EQ(r.out, "bad.txt:6:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]\n"
                     "<stdin>:6:5: warning: '1,5': rigsmith reads the number up to the comma and stores 1; write 1.5 "
                     "(the decimal point is a full stop) [trailing-text]\n");
    EXPECT_EQ(r.err, "rigcheck: cannot read \"missing.txt\": No such file or directory\n");
    // Naming the same clean file twice is not a problem.
    EXPECT_EQ(rigcheck({"good.txt", "good.txt"}).status, 0);
    // Far more than any definition, as a stream without end would be: read
    // no further, and refused like a file that cannot be read.
    write("huge.txt", std::string((std::size_t{16} << 20) + 1, ' '));
    // huge.txt is refused with status 2, yet bad.txt after it is still checked and reported.
    auto huge = rigcheck({"-q", "huge.txt", "bad.txt"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(huge.out, "bad.txt:6:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]\n");
    EXPECT_EQ(huge.err, "rigcheck: \"huge.txt\" is too large for a definition text (more than 16 MiB)\n");
}

// Each diagnostic is one JSON object on a line of its own. Values compare in parse_json_object's
// form, so "\"car.txt" is the string car.txt.
TEST_F(Rigcheck, WritesJsonLinesForScripts)
{
    write("car.txt", CAR + "mx 1,500\nredlin 7\n");
    auto r = rigcheck({"--format=json", "car.txt"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    std::map<std::string, std::string> first = parse_json_object(lines[0]);
    EXPECT_EQ(first["file"], "\"car.txt");
    EXPECT_EQ(first["line"], "6");
    EXPECT_EQ(first["column"], "5");
    EXPECT_EQ(first["severity"], "\"warning");
    EXPECT_EQ(first["code"], "\"trailing-text");
    EXPECT_TRUE(first["message"].starts_with("\"'1,500': rigsmith reads")) << first["message"];
    EXPECT_EQ(first["stored"], "\"1");
    // In "mx 1,500" the comma is column 5, and ",500" spans columns 5 to 8. The end column, 9, is
    // therefore one past the last character; likewise "redlin" (columns 1 to 6) ends at 7.
    EXPECT_EQ(first["end_line"], "6"); // ",500", the text glued to the number
    EXPECT_EQ(first["end_column"], "9");
    EXPECT_EQ(first["related"], "[]");
    std::map<std::string, std::string> second = parse_json_object(lines[1]);
    EXPECT_EQ(second["severity"], "\"error");
    EXPECT_EQ(second["stored"], "null");
    EXPECT_EQ(second["end_column"], "7"); // the word "redlin"
    // A duplicate's note belongs to it: listed under it, and a line of its own.
    write("twice.txt", CAR + "mass 1400\n");
    std::vector<std::string> twice = lines_of(rigcheck({"--format=json", "twice.txt"}).out);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(parse_json_object(twice[0])["related"],
              "[{\"line\":3,\"column\":1,\"end_line\":3,\"end_column\":5,\"message\":\"first set here\"}]");
    EXPECT_EQ(parse_json_object(twice[1])["message"], "\"first set here");
    // Quotes, backslashes and control bytes of the text stay valid JSON.
    write("odd.txt", CAR + "\"a\\b\x01\" 1\n");
    auto odd = rigcheck({"--format=json", "odd.txt"});
    ASSERT_EQ(lines_of(odd.out).size(), 1u) << odd.out;
    EXPECT_EQ(parse_json_object(lines_of(odd.out)[0])["message"], "\"'\"a\\b\\x01\"' is not a key") << odd.out;
}

TEST_F(Rigcheck, IgnoreCommentsSilenceRigcheckAndLeaveTheCarAlone)
{
    // `marked` is `plain` plus ignore comments: an ignore-file line ending in CRLF and a per-line
    // ignore after each glued value.
    const std::string plain = CAR + "mx 1500 kg\nmass 1,420\n";
    const std::string marked = "; rigcheck: ignore-file duplicate-key\r\n" + CAR +
                               "mx 1500 kg ; rigcheck: ignore trailing-text\nmass 1,420 ; rigcheck: ignore trailing-text\n";
    write("plain.txt", plain);
    write("marked.txt", marked);
    EXPECT_EQ(rigcheck({"plain.txt"}).status, 1);
    auto quiet = rigcheck({"marked.txt"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
    // To rigsmith they are comments: the same car, byte for byte.
    ASSERT_EQ(rigsmith({"plain.txt", "plain.cf"}).status, 0);
    ASSERT_EQ(rigsmith({"marked.txt", "marked.cf"}).status, 0);
    EXPECT_EQ(testkit::read_file(dir / "marked.cf"), testkit::read_file(dir / "plain.cf"));
    // A stale one is a note, in JSON as in text, and no problem.
    write("stale.txt", CAR + "mx 1 ; rigcheck: ignore trailing-text\n");
    auto json = rigcheck({"--format=json", "stale.txt"});
    EXPECT_EQ(json.status, 0);
    ASSERT_EQ(lines_of(json.out).size(), 1u) << json.out;
    std::map<std::string, std::string> note = parse_json_object(lines_of(json.out)[0]);
    EXPECT_EQ(note["line"], "6");
    EXPECT_EQ(note["column"], "25");
    EXPECT_EQ(note["severity"], "\"note");
    EXPECT_EQ(note["code"], "\"unused-ignore");
    EXPECT_EQ(note["message"], "\"nothing on this line gets 'trailing-text': remove it from the comment");
    // -Wno-unused-ignore silences the note entirely.
    EXPECT_EQ(rigcheck({"-Wno-unused-ignore", "stale.txt"}).out, "");
}

TEST_F(Rigcheck, ShowsTheSourceLineVisibleAndWithinItsWidth)
{
    // The tab is shown as the two characters \t, so the caret shifts. ",5" is at column 7 of the
    // line (tab, m, x, tab, space, 1, comma), but it is printed at position 9, hence 8 spaces
    // before the caret.
    write("tab.txt", CAR + "\tmx\t 1,5\n");
    auto tab = rigcheck({"tab.txt"});
    EXPECT_EQ(tab.out, "tab.txt:6:7: warning: '1,5': rigsmith reads the number up to the comma and stores 1; write "
                       "1.5 (the decimal point is a full stop) [trailing-text]\n"
                       "\\tmx\\t 1,5\n"
                       "        ^~\n"
                       "help: with the fix, the line reads: \\tmx\\t 1.5\n");
    // A line far wider than the view: the shown line must be exactly 120 characters with "..." at
    // both ends. The caret line must still point at ",5" in it, with the underline ending there.
    write("long.txt", CAR + "mx" + std::string(150, ' ') + "1,5 ; " + std::string(60, '-') + "\n");
    auto wide = rigcheck({"long.txt"});
    std::vector<std::string> lines = lines_of(wide.out);
    ASSERT_EQ(lines.size(), 4u) << wide.out;
    EXPECT_EQ(lines[1].size(), 120u);
    EXPECT_TRUE(lines[1].starts_with("...") && lines[1].ends_with("...")) << lines[1];
    // The caret's index in the caret line, applied to the shown line, must land on ",5".
    EXPECT_EQ(lines[1].substr(lines[2].find('^'), 2), ",5") << lines[1] << "\n" << lines[2];
    EXPECT_TRUE(lines[2].ends_with("^~")) << lines[2];
    // Wide lines with several diagnostics, and a note between them that
    // shows another line: each diagnostic shows its own line.
    write("twice.txt", CAR + "mx 1,5 ; " + std::string(150, 'a') + "\nmx 2,5 ; " + std::string(150, 'b') + "\n");
    auto twice = rigcheck({"twice.txt"});
    lines = lines_of(twice.out);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].starts_with("twice.txt:"))
            shown.push_back(lines[i].substr(0, lines[i].find(' ')) + lines[i + 1].substr(0, 6));
    EXPECT_EQ(shown, (std::vector<std::string>{"twice.txt:6:5:mx 1,5", "twice.txt:7:1:mx 2,5", "twice.txt:6:1:mx 1,5",
                                               "twice.txt:7:5:mx 2,5"}))
        << twice.out;
}

TEST_F(Rigcheck, OptionsHelpAndUsage)
{
    // Without options this file gives a trailing-text note, a trailing-text warning and a
    // duplicate-key warning. The two -Wno options leave nothing printed and status 0.
    write("car.txt", CAR + "mx 1500 kg\nmx 1,5\n");
    auto silenced = rigcheck({"-Wno-trailing-text", "-Wno-duplicate-key", "car.txt"});
    EXPECT_EQ(silenced.status, 0);
    EXPECT_EQ(silenced.out, "");

    // --help must start with the usage line and list all 19 codes, each on a line starting with
    // two spaces and followed by a space.
    auto help = rigcheck({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: rigcheck [options] FILE...\n")) << help.out;
    for (const char* code : {"unknown-key", "no-value", "bad-tire", "missing-tire", "too-many-lines", "encoding",
                             "not-a-number", "trailing-text", "indented-key", "duplicate-key", "integer-value",
                             "out-of-range", "split-line", "text-ignored", "implausible", "unset-key", "line-ends",
                             "car-file", "unused-ignore"})
        EXPECT_NE(help.out.find(std::string("\n  ") + code + " "), std::string::npos) << code;
    auto version = rigcheck({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("rigcheck (carmod-tools) ")) << version.out;

    const struct {
        std::vector<std::string> args;
        const char* err;
    } usage[] = {
        {{}, "rigcheck: no file to check (see rigcheck --help)\n"},
        {{"--frobnicate", "car.txt"}, "rigcheck: unknown option \"--frobnicate\" (see rigcheck --help)\n"},
        {{"-Wno-unknown-key", "car.txt"}, "rigcheck: -Wno-unknown-key: an error cannot be silenced (see rigcheck --help)\n"},
        {{"-Wno-typo", "car.txt"}, "rigcheck: -Wno-typo: no such code (see rigcheck --help)\n"},
    };
    // Every usage error exits with status 2, writes nothing to stdout, and writes one line on
    // stderr that ends with the pointer to --help.
    for (const auto& u : usage) {
        auto r = rigcheck(u.args);
        EXPECT_EQ(r.status, 2) << u.err;
        EXPECT_EQ(r.out, "") << u.err;
        EXPECT_EQ(r.err, u.err);
    }
    // After "--", a name that starts with '-' is a file.
    write("-q", CAR);
    EXPECT_EQ(rigcheck({"--", "-q"}).status, 0);
}

TEST_F(Rigcheck, TakesAnOptionsValueInBothForms)
{
    // The expected JSON line fixes the exact member order and shows the fix: ",5" at columns 5 to
    // 7 replaced by ".5".
    write("car.txt", CAR + "mx 1,5\n");
    const std::string header = "car.txt:6:5: warning: '1,5': rigsmith reads the number up to the comma and stores 1; "
                               "write 1.5 (the decimal point is a full stop) [trailing-text]\n";
    const std::string text = header + "mx 1,5\n    ^~\nhelp: with the fix, the line reads: mx 1.5\n";
    const std::string json = "{\"file\":\"car.txt\",\"line\":6,\"column\":5,\"end_line\":6,\"end_column\":7,"
                             "\"severity\":\"warning\",\"code\":\"trailing-text\",\"message\":\"'1,5': rigsmith reads "
                             "the number up to the comma and stores 1; write 1.5 (the decimal point is a full stop)\","
                             "\"stored\":\"1\",\"fixes\":[{\"range\":{\"line\":6,\"column\":5,\"end_line\":6,"
                             "\"end_column\":7},\"replacement\":\".5\"}],\"related\":[]}\n";
    // The expected help text comes from rigcheck itself, so the "-h" case checks only that -h ends
    // the run before the unknown option after it.
    const std::string help = rigcheck({"--help"}).out;
    const auto usage = [](const std::string& problem) { return "rigcheck: " + problem + " (see rigcheck --help)\n"; };
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--format", "json", "car.txt"}, 1, json, ""},
        {{"--format=json", "car.txt"}, 1, json, ""},
        {{"car.txt", "--format", "json"}, 1, json, ""},
        {{"--format=json", "--format", "text", "car.txt"}, 1, text, ""}, // the last one counts
        {{"--color", "never", "car.txt"}, 1, text, ""},
        {{"--color=never", "--quiet", "car.txt"}, 1, header, ""},
        {{"--quiet", "car.txt"}, 1, header, ""},
        {{"-h", "--frobnicate"}, 0, help, ""}, // help ends the run at once
        // The next argument is the value, whatever it looks like.
        {{"--format", "car.txt"}, 2, "", usage("--format takes text or json, not \"car.txt\"")},
        {{"--color", "car.txt"}, 2, "", usage("--color takes auto, always or never, not \"car.txt\"")},
        {{"--format", "--quiet", "car.txt"}, 2, "", usage("--format takes text or json, not \"--quiet\"")},
        {{"--explain", "--quiet", "car.txt"}, 2, "", usage("--explain: no such code \"--quiet\"")},
        {{"--format=xml", "car.txt"}, 2, "", usage("--format takes text or json, not \"xml\"")},
        {{"--format=", "car.txt"}, 2, "", usage("--format takes text or json, not \"\"")},
        {{"--format=JSON", "car.txt"}, 2, "", usage("--format takes text or json, not \"JSON\"")},
        {{"--color=Always", "car.txt"}, 2, "", usage("--color takes auto, always or never, not \"Always\"")},
        {{"car.txt", "--format"}, 2, "", usage("--format needs a value, text or json")},
        {{"car.txt", "--color"}, 2, "", usage("--color needs a value, auto, always or never")},
        {{"--quiet=yes", "car.txt"}, 2, "", usage("--quiet takes no value")},
        {{"--help=all"}, 2, "", usage("--help takes no value")},
        {{"-q=1", "car.txt"}, 2, "", usage("unknown option \"-q=1\"")},
        {{"--formats=json", "car.txt"}, 2, "", usage("unknown option \"--formats=json\"")},
    };
    // `args` joins the arguments only to label a failing expectation.
    for (const auto& c : cases) {
        std::string args;
        for (const std::string& arg : c.args)
            args += " " + arg;
        auto r = rigcheck(c.args);
        EXPECT_EQ(r.status, c.status) << args;
        EXPECT_EQ(r.out, c.out) << args;
        EXPECT_EQ(r.err, c.err) << args;
    }
}

// A warning with its note and an error on a line shown with escapes; the
// report plain and coloured as compilers colour theirs.
struct colour_case {
    std::string text = CAR + "mass 1400\nredlin\t7000\n";
    std::string plain = "car.txt:6:1: warning: 'mass' is set again: rigsmith keeps only this last value; it was first "
                        "set on line 3 [duplicate-key]\n"
                        "mass 1400\n"
                        "^~~~\n"
                        "car.txt:3:1: note: first set here [duplicate-key]\n"
                        "mass 1500\n"
                        "^~~~\n"
                        "car.txt:7:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]\n"
                        "redlin\\t7000\n"
                        "^~~~~~\n"
                        "help: with the fix, the line reads: redline\\t7000\n";
    // Location bold, severity and code in its colour (error red, warning
    // magenta, note cyan), caret and underline green, each reset after it.
    std::string coloured = "\x1b[1mcar.txt:6:1:\x1b[0m \x1b[1;35mwarning:\x1b[0m 'mass' is set again: rigsmith keeps "
                           "only this last value; it was first set on line 3 [\x1b[1;35mduplicate-key\x1b[0m]\n"
                           "mass 1400\n"
                           "\x1b[1;32m^~~~\x1b[0m\n"
                           "\x1b[1mcar.txt:3:1:\x1b[0m \x1b[1;36mnote:\x1b[0m first set here "
                           "[\x1b[1;36mduplicate-key\x1b[0m]\n"
                           "mass 1500\n"
                           "\x1b[1;32m^~~~\x1b[0m\n"
                           "\x1b[1mcar.txt:7:1:\x1b[0m \x1b[1;31merror:\x1b[0m 'redlin' is not a key; did you mean "
                           "'redline'? [\x1b[1;31munknown-key\x1b[0m]\n"
                           "redlin\\t7000\n"
                           "\x1b[1;32m^~~~~~\x1b[0m\n"
                           "\x1b[1mhelp:\x1b[0m with the fix, the line reads: redline\\t7000\n";
};

// --color=always colours the report even with NO_COLOR set. Without it, output that is not a
// terminal stays plain, and the last --color given counts. With -q only the coloured header lines
// remain. JSON must be byte for byte the same with --color=always and must contain no escape byte.
TEST_F(Rigcheck, ColoursTheReportWhenAskedTo)
{
    const colour_case report;
    write("car.txt", report.text);
    testkit::run_options no_colour; // asks auto for no colour, and only auto
    no_colour.environment = {"NO_COLOR=1"};
    const struct {
        std::vector<std::string> args;
        testkit::run_options options;
        std::string out;
    } cases[] = {
        {{"--color=always", "car.txt"}, {}, report.coloured},
        {{"--color", "always", "car.txt"}, no_colour, report.coloured},
        {{"car.txt"}, {}, report.plain}, // not on a terminal
        {{"--color=auto", "car.txt"}, {}, report.plain},
        {{"--color=always", "--color=never", "car.txt"}, {}, report.plain},
        {{"--color=always", "-q", "car.txt"}, {},
         "\x1b[1mcar.txt:6:1:\x1b[0m \x1b[1;35mwarning:\x1b[0m 'mass' is set again: rigsmith keeps only this last "
         "value; it was first set on line 3 [\x1b[1;35mduplicate-key\x1b[0m]\n"
         "\x1b[1mcar.txt:3:1:\x1b[0m \x1b[1;36mnote:\x1b[0m first set here [\x1b[1;36mduplicate-key\x1b[0m]\n"
         "\x1b[1mcar.txt:7:1:\x1b[0m \x1b[1;31merror:\x1b[0m 'redlin' is not a key; did you mean 'redline'? "
         "[\x1b[1;31munknown-key\x1b[0m]\n"},
    };
    for (const auto& c : cases) {
        auto r = rigcheck(c.args, c.options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "");
    }
    auto json = rigcheck({"--color=always", "--format=json", "car.txt"});
    EXPECT_EQ(json.out, rigcheck({"--format=json", "car.txt"}).out);
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << json.out;
}

// Runs rigcheck with stdout on a terminal made by testkit and skips when none can be made. The
// rows show that colour is the default on a terminal with TERM=xterm, and that an empty NO_COLOR
// still colours. NO_COLOR=1, TERM=dumb or a bare TERM entry gives plain output. --color overrides
// either way, and JSON is unaffected.
TEST_F(Rigcheck, ColoursTheReportOnATerminalUnlessToldNot)
{
    if (!testkit::supports_terminal())
        GTEST_SKIP() << "the harness cannot make a terminal here";
    const colour_case report;
    write("car.txt", report.text);
    const std::string json = rigcheck({"--format=json", "car.txt"}).out;
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string out;
    } cases[] = {
        {{"car.txt"}, {"TERM=xterm", "NO_COLOR"}, report.coloured},
        {{"car.txt"}, {"TERM=xterm", "NO_COLOR="}, report.coloured}, // only a value asks for no colour
        {{"car.txt"}, {"TERM=xterm", "NO_COLOR=1"}, report.plain},
        {{"car.txt"}, {"TERM=dumb", "NO_COLOR"}, report.plain},
        {{"car.txt"}, {"TERM", "NO_COLOR"}, report.plain},
        {{"--color=never", "car.txt"}, {"TERM=xterm", "NO_COLOR"}, report.plain},
        {{"--color=always", "car.txt"}, {"TERM=dumb", "NO_COLOR=1"}, report.coloured},
        {{"--format=json", "car.txt"}, {"TERM=xterm", "NO_COLOR"}, json},
    };
    for (const auto& c : cases) {
        testkit::run_options terminal;
        terminal.terminal_output = true;
        terminal.environment = c.environment;
        auto r = rigcheck(c.args, terminal);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.environment[0] << " " << c.environment[1];
        EXPECT_EQ(r.err, "");
    }
}

// The text between `open` and `close` in `line`, from `from` on; empty when
// either is missing.
std::string between(const std::string& line, const std::string& open, const std::string& close,
                    std::size_t from = 0)
{
    // between("| `x` | y |", "| `", "` |") gives "x". The close is searched only after the open,
    // and an empty string is returned when either is absent.
    std::size_t start = line.find(open, from);
    if (start == std::string::npos)
        return {};
    start += open.size();
    std::size_t end = line.find(close, start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
}

// The codes that a part of a document names, each as "NAME (SEVERITIES)"
// with the severities as "error, warning": the part from `from` up to
// `to`, each of its lines for which `code_of` gives a name and severities.
template <class CodeOf>
std::vector<std::string> codes_in(const std::string& text, const std::string& from, const std::string& to,
                                  CodeOf code_of)
{
    // The searches start where `from` begins, so a `to` that is also inside `from` is not found
    // there.
    std::size_t start = text.find(from);
    std::size_t end = text.find(to, start + from.size());
    std::vector<std::string> codes;
    // Taking the text up to end + 1 keeps the first character of `to`, the LF that ends the part's
    // last line, so that lines_of does not drop that line.
    for (const std::string& line : lines_of(text.substr(start, end + 1 - start))) {
        auto [name, levels] = code_of(line);
        if (name.empty() || levels.empty())
            continue;
        // "error or warning" becomes "error, warning", so both sources give the same form.
        for (std::size_t at; (at = levels.find(" or ")) != std::string::npos;)
            levels.replace(at, 4, ", ");
        codes.push_back(name + " (" + levels + ")");
    }
    return codes;
}

using name_and_levels = std::pair<std::string, std::string>;

TEST_F(Rigcheck, ExplainsEveryCodeItListsAndNoOther)
{
    // --help lists the codes from the checker's own table, in columns.
    std::vector<std::string> codes =
        codes_in(rigcheck({"--help"}).out, "\nCodes:\n", "\n\n", [](const std::string& line) {
            // Takes the fixed-width column starting at `at` and trims trailing spaces. std::min
            // keeps substr from throwing on a short line. An all-space column gives npos + 1,
            // which is 0, and so an empty string.
            auto column = [&](std::size_t at, std::size_t width) {
                std::string text = line.substr(std::min(at, line.size()), width);
                return text.substr(0, text.find_last_not_of(' ') + 1);
            };
            // In the help's Codes part, names sit at column 2 and severities at column 18, each 16
            // wide. Lines not indented by two spaces give an empty pair, which codes_in skips.
            return line.starts_with("  ") ? name_and_levels(column(2, 16), column(18, 16)) : name_and_levels();
        });
    // The list must hold all 19 codes.
    ASSERT_EQ(codes.size(), 19u);
    // docs/codes.md, which a test of its own holds to the pages, lists the same.
    const fs::path source = fs::path(EXAMPLES_DIR).parent_path();
    // codes.md is read from the parent of EXAMPLES_DIR. Its table's names and severities must
    // match the help's list in the same order.
    EXPECT_EQ(codes_in(testkit::read_file(source / "docs" / "codes.md"), "| Code | Severity | When |", "\n\n",
                       [](const std::string& line) {
                           return name_and_levels(between(line, "| `", "` |"), between(line, "` | ", " |"));
                       }),
              codes);
    // Each listed code's page, reached as --explain NAME and as --explain=NAME, must be identical
    // in both forms. It must start with the name and " (", and have all three headings.
    for (const std::string& code : codes) {
        std::string name = code.substr(0, code.find(' '));
        auto page = rigcheck({"--explain", name});
        EXPECT_EQ(page.status, 0) << name;
        EXPECT_EQ(page.err, "") << name;
        EXPECT_TRUE(page.out.starts_with(name + " (")) << page.out;
        for (const char* heading : {"\nWhat it finds\n", "\nWhy it matters\n", "\nSilencing\n"})
            EXPECT_NE(page.out.find(heading), std::string::npos) << name << heading;
        EXPECT_EQ(rigcheck({"--explain=" + name}).out, page.out) << name;
    }
    const struct {
        std::vector<std::string> args;
        const char* err;
    } usage[] = {
        {{"--explain", "trailing_text"}, "rigcheck: --explain: no such code \"trailing_text\" (see rigcheck --help)\n"},
        {{"--explain"}, "rigcheck: --explain needs a code (see rigcheck --help)\n"},
    };
    // A misspelt code and a missing code are both usage errors: status 2, nothing on stdout.
    for (const auto& u : usage) {
        auto r = rigcheck(u.args);
        EXPECT_EQ(r.status, 2) << u.err;
        EXPECT_EQ(r.out, "") << u.err;
        EXPECT_EQ(r.err, u.err);
    }
}

// Each output from failing_outputs makes writes fail for its own reason. rigcheck must then exit
// with status 2 and name that reason, without crashing.
TEST_F(Rigcheck, AReportThatCannotBeWrittenIsAFailure)
{
    // The limit is more than the message on standard error.
    auto outputs = testkit::failing_outputs(dir / "report.txt", 60);
    // Skipped when the platform offers none of these outputs.
    if (outputs.empty())
        GTEST_SKIP() << "no /dev/full or file size limit here";
    write("car.txt", CAR + "redlin 1\n");
    for (const auto& output : outputs) {
        auto r = rigcheck({"car.txt"}, output.options);
        EXPECT_FALSE(r.crashed) << output.name;
        EXPECT_EQ(r.status, 2) << output.name;
        EXPECT_EQ(r.err, "rigcheck: error writing the report: " + output.reason + "\n") << output.name;
    }
    // --help writes to the same failing output and must report the failure as a write to standard
    // output.
    auto help = rigcheck({"--help"}, outputs.front().options);
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.err, "rigcheck: error writing to standard output: No space left on device\n");
}

} // namespace
