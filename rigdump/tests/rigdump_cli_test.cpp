// rigdump end to end, together with rigsmith: car file -> text -> car file.
#include <bit>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit.h"

namespace fs = std::filesystem;
using testkit::read_file;
using testkit::write_file;

namespace {

// Runs rigdump and rigsmith in one temporary directory, with file names relative to it.
class Rigdump : public ::testing::Test {
protected:
    testkit::temp_dir dir;

    testkit::run_result rigdump(const std::vector<std::string>& args, const testkit::run_options& options = {})
    {
        return testkit::run(testkit::program("RIGDUMP", RIGDUMP_PROGRAM), args, dir.path(), options);
    }
    testkit::run_result rigsmith(const std::vector<std::string>& args)
    {
        return testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), args, dir.path());
    }
    // Dumps `car`, compiles the dump, and expects the same bytes back.
    void expect_round_trip(const std::string& car)
    {
        // The car file is dumped and the text is compiled again, and the bytes rigsmith writes
        // must equal the original file.
        auto dumped = rigdump({car});
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        EXPECT_EQ(dumped.err, "");
        write_file(dir / "dumped.txt", dumped.out);
        auto compiled = rigsmith({"dumped.txt", "again.cf"});
        ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message, which
        // prints only the file name.
        EXPECT_TRUE(read_file(dir / "again.cf") == read_file(dir / car)) << car;
    }
};

TEST_F(Rigdump, TheBundledExamplesSurviveTheRoundTrip)
{
    for (auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() != ".txt")
            continue;
        // Each example text is compiled to car.cf first, and that car file is then round-tripped.
        fs::copy_file(entry.path(), dir / "car.txt", fs::copy_options::overwrite_existing);
        ASSERT_EQ(rigsmith({"car.txt", "car.cf"}).status, 0) << entry.path();
        expect_round_trip("car.cf");
    }
}

TEST_F(Rigdump, PrintsTheCommittedTexts)
{
    // Texts made once and kept: the format library's tests, native and
    // WebAssembly, and the page's tests hold their dumps to the same files.
    for (const auto& [text, car] : testkit::golden_dumps()) {
        // copy_file without overwrite fails if car.cf exists, which is why it is removed at the
        // end of each pass.
        fs::copy_file(car, dir / "car.cf");
        auto r = rigdump({"car.cf"});
        EXPECT_EQ(r.status, 0) << car;
        EXPECT_EQ(r.err, "") << car;
        EXPECT_EQ(testkit::plain_lines(r.out), read_file(text)) << car;
        fs::remove(dir / "car.cf");
    }
}

TEST_F(Rigdump, RandomCarFilesSurviveTheRoundTrip)
{
    // Float fields as arbitrary bit patterns (but NaN), any gear count, and
    // tire sizes short enough for their text.
    std::mt19937 random(2026);
    for (int i = 0; i < 20; ++i) {
        std::string car = testkit::CAR_FILE_HEADER;
        // After the header, 552 bytes are filled in 4-byte little-endian words; with the 20 header
        // bytes this makes the 572 bytes of a car file.
        for (std::size_t offset = 0; offset < 552; offset += 4) {
            std::uint32_t word = static_cast<std::uint32_t>(random());
            // A NaN has all exponent bits set and a nonzero mantissa; rigdump refuses NaN, so the
            // pattern is turned into infinity.
            if ((word & 0x7F800000u) == 0x7F800000u && (word & 0x007FFFFFu) != 0)
                word = 0x7F800000u; // a NaN becomes infinity
            // The reserved words must be zero, or rigdump refuses the file.
            if ((offset >= 96 && offset < 200) || offset >= 536)
                word = 0; // reserved
            // Words 416 to 439 get multiples of 0.25 below 250, e.g. 999 % 1000 / 4 = 249.75.
            if (offset >= 416 && offset < 440)
                word = std::bit_cast<std::uint32_t>(static_cast<float>(random() % 1000) / 4);
            for (int b = 0; b < 4; ++b)
                car += static_cast<char>(word >> (8 * b));
        }
        write_file(dir / "random.cf", car);
        expect_round_trip("random.cf");
    }
}

TEST_F(Rigdump, RefusesWhatIsNoReproducibleCarFile)
{
    write_file(dir / "car.txt", "ftire 225/50 R16\nrtire 245/40 R17\n");
    ASSERT_EQ(rigsmith({"car.txt", "good.cf"}).status, 0);
    const std::string good = read_file(dir / "good.cf");
    std::string bad_header = good;
    // Byte 8 lies inside the first 20 bytes, so the header check fails.
    bad_header[8] = 7;
    std::string reserved = good;
    reserved[200] = 1;
    std::string nan = good;
    // The four bytes 01 00 C0 7F, read little-endian, are a NaN; the error names the field at file
    // offset 20 as mass.
    nan.replace(20, 4, std::string("\x01\x00\xC0\x7F", 4));
    fs::create_directory(dir / "folder");
    const struct {
        const char* name;
        std::string bytes;
        std::string err;
    } cases[] = {
        {"empty", "", "not a car file (a car file has exactly 572 bytes)"},
        {"one byte short", good.substr(0, 571), "not a car file (a car file has exactly 572 bytes)"},
        {"one byte long", good + "x", "not a car file (a car file has exactly 572 bytes)"},
        {"wrong header", bad_header, "not a car file (its first 20 bytes are not the car file header)"},
        {"reserved data", reserved,
         "reserved word at file offset 200 is not zero; no definition text can reproduce it"},
        {"NaN", nan, "mass is not a number (NaN), which no definition can give; no definition text can reproduce it"},
    };
    for (const auto& c : cases) {
        write_file(dir / "bad.cf", c.bytes);
        auto r = rigdump({"bad.cf"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(testkit::plain_lines(r.err), "rigdump: \"bad.cf\": " + c.err + "\n") << c.name;
    }
    auto missing = rigdump({"missing.cf"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(testkit::plain_lines(missing.err), "rigdump: \"missing.cf\": No such file or directory\n");
    // No argument and two arguments both give the usage line and status 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"good.cf", "good.cf"}}) {
        auto usage = rigdump(args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(testkit::plain_lines(usage.err), "Usage: rigdump <car.cf>\n");
    }
}

TEST_F(Rigdump, HelpAndVersionGoToStandardOutput)
{
    auto help = rigdump({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(testkit::plain_lines(help.out).rfind("Usage: rigdump <car.cf>\n", 0), 0u) << help.out;
    auto version = rigdump({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(testkit::plain_lines(version.out), "rigdump (carmod-tools) " CARMOD_VERSION "\n");

    // A car file of that name is still reachable, and an option is no
    // option among further arguments.
    write_file(dir / "car.txt", "ftire 225/50 R16\nrtire 245/40 R17\n");
    // rigsmith writes a car file named --help, which rigdump reaches only as ./--help.
    ASSERT_EQ(rigsmith({"car.txt", "--help"}).status, 0);
    EXPECT_EQ(rigdump({"./--help"}).status, 0);
    // With a second argument, --help is no option: rigdump wants exactly one argument and gives
    // usage.
    auto extra = rigdump({"--help", "car.cf"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(extra.out, "");
    EXPECT_EQ(testkit::plain_lines(extra.err), "Usage: rigdump <car.cf>\n");
}

TEST_F(Rigdump, ADefinitionThatCannotBeWrittenOutIsAFailure)
{
    auto outputs = testkit::failing_outputs(dir / "text.txt", 100);
    // failing_outputs gives nothing where the system offers no output that fails to write.
    if (outputs.empty())
        GTEST_SKIP() << "no /dev/full or file size limit here";
    write_file(dir / "car.txt", "ftire 225/50 R16\nrtire 245/40 R17\n");
    ASSERT_EQ(rigsmith({"car.txt", "car.cf"}).status, 0);
    for (const auto& output : outputs) {
        auto r = rigdump({"car.cf"}, output.options);
        EXPECT_FALSE(r.crashed) << output.name;
        EXPECT_EQ(r.status, 1) << output.name;
        EXPECT_EQ(r.err, "rigdump: error writing the definition: " + output.reason + "\n") << output.name;
    }
    // The help text also fails to reach the first failing output, and that failure is reported
    // with status 1.
    auto help = rigdump({"--help"}, outputs.front().options);
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "rigdump: error writing to standard output: No space left on device\n");
}

} // namespace
