// rigsmith end to end: the built program on real files in a temporary
// directory, checking stdout, stderr, the exit status and every file after.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit.h"

namespace fs = std::filesystem;
using testkit::exit_status;
using testkit::read_file;
using testkit::write_file;

namespace {

// A car file built by hand from the documented layout: every word at its
// default, and the given little-endian words at file offsets.
std::string car_file(std::vector<std::pair<std::size_t, std::string>> words)
{
    // Starts from the default image so that only the listed words differ; each replace overwrites
    // exactly four bytes at its offset, and an offset past the end of the image makes
    // std::string::replace throw out_of_range.
    std::string bytes = testkit::default_car_file();
    for (auto& [offset, word] : words)
        bytes.replace(offset, 4, word);
    return bytes;
}

// Keeps all four bytes of the literal and drops its terminating zero. The pointer-and-length
// constructor keeps zero bytes, so "\x00\x00\x61\x43" gives four bytes, where converting the
// literal alone would stop at the first zero and give an empty string.
std::string le(const char (&four)[5]) { return std::string(four, 4); }

// The tires of MINIMAL: 225/50 R16 front, 245/40 R17 rear.
const std::vector<std::pair<std::size_t, std::string>> MINIMAL_TIRES = {
    {436, le("\x00\x00\x61\x43")}, {440, le("\x00\x00\x48\x42")}, {444, le("\x00\x00\x80\x41")},
    {448, le("\x00\x00\x75\x43")}, {452, le("\x00\x00\x20\x42")}, {456, le("\x00\x00\x88\x41")}};
// The shortest text that compiles: the failure cases below show that a source missing either tire
// line fails with "bad ftire" or "bad rtire".
const std::string MINIMAL = "ftire 225/50 R16\nrtire 245/40 R17\n";

// Each test gets a fresh temporary directory. run starts the program with that directory as its
// working directory, so relative arguments such as "car.txt" name files inside it.
class Rigsmith : public ::testing::Test {
protected:
    testkit::temp_dir dir;

    testkit::run_result run(const std::vector<std::string>& args, const testkit::run_options& options = {})
    {
        return testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), args, dir.path(), options);
    }
    void write(const std::string& name, const std::string& bytes) { write_file(dir / name, bytes); }
    std::string read(const std::string& name) { return read_file(dir / name); }
    // Checks a name relative to the temporary directory, not to the test's own working directory.
    bool exists(const std::string& name) { return fs::exists(dir / name); }
    // Sorted names let a test compare the directory's whole contents with an exact list, so any
    // stray file a run leaves makes the comparison fail.
    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The source mixes a whole-line comment, a trailing comment, a blank line and three keys. A
// successful compile must print nothing, exit 0, and leave the source byte for byte as it was.
TEST_F(Rigsmith, CompilesADefinitionToTheDocumentedBytes)
{
    write("car.txt", "; test car\nmass 1500 ; kg\nnum_gears 5\n\ng1 5\n" + MINIMAL);
    auto r = run({"car.txt", "car.cf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    auto words = MINIMAL_TIRES;
    // Adds the words set by the mass, num_gears and g1 lines; every other word keeps its default.
    words.insert(words.end(), {{20, le("\x00\x80\xBB\x44")}, {284, le("\x05\x00\x00\x00")}, {252, le("\x00\x00\xA0\x40")}});
    EXPECT_EQ(read("car.cf"), car_file(words));
    EXPECT_EQ(read("car.txt"), "; test car\nmass 1500 ; kg\nnum_gears 5\n\ng1 5\n" + MINIMAL);
}

TEST_F(Rigsmith, ReadsTheTextTheSameWayWhateverItsLineEnds)
{
    const std::string lf = "mass 1500\nftire 225/50 R16\nrtire 245/40 R17\n";
    write("lf.txt", lf);
    write("crlf.txt", "mass 1500\r\nftire 225/50 R16\r\nrtire 245/40 R17\r\n");
    // Everything after the byte 0x1A, a second mass line and an unparsable line, must be ignored:
    // the output has to match the plain LF file exactly.
    write("eof.txt", lf + "\x1A" + "mass 99\ngarbage\n");
    for (const char* name : {"lf.txt", "crlf.txt", "eof.txt"})
        EXPECT_EQ(run({name, std::string(name) + ".cf"}).status, 0) << name;
    const std::string expected = read("lf.txt.cf");
    EXPECT_EQ(read("crlf.txt.cf"), expected);
    EXPECT_EQ(read("eof.txt.cf"), expected);
}

TEST_F(Rigsmith, TheLaterOfTwoLinesWinsAndLongTireTextsAreCut)
{
    // "MASS 1500" comes after "mass 1" and differs only in case, yet it must set the same word.
    // The 100 extra characters after the front tire size must still yield the tire words of
    // MINIMAL.
    write("car.txt", "mass 1\nMASS 1500\nftire 225/50 R16 " + std::string(100, 'x') + "\nrtire 245/40 R17\n");
    auto r = run({"car.txt", "car.cf"});
    EXPECT_EQ(r.status, 0);
    auto words = MINIMAL_TIRES;
    words.push_back({20, le("\x00\x80\xBB\x44")});
    EXPECT_EQ(read("car.cf"), car_file(words));
}

TEST_F(Rigsmith, CompilesTheBundledExample)
{
    fs::copy_file(fs::path(EXAMPLES_DIR) / "coupe.txt", dir / "coupe.txt");
    auto r = run({"coupe.txt", "coupe.cf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    std::string bytes = read("coupe.cf");
    // Beyond the size and header, three words are checked against the example's values, and two
    // stretches must stay all zero.
    ASSERT_EQ(bytes.size(), 572u);
    EXPECT_EQ(bytes.substr(0, 20), testkit::CAR_FILE_HEADER);
    EXPECT_EQ(bytes.substr(20, 4), le("\x00\x80\xB1\x44"));  // mass 1420
    EXPECT_EQ(bytes.substr(284, 4), le("\x06\x00\x00\x00")); // num_gears 6
    EXPECT_EQ(bytes.substr(436, 4), le("\x00\x00\x6B\x43")); // ftire width 235
    EXPECT_EQ(bytes.substr(116, 104), std::string(104, '\0'));
    EXPECT_EQ(bytes.substr(556, 16), std::string(16, '\0'));
}

TEST_F(Rigsmith, CompilesToTheCommittedBytesOnEverySystem)
{
    for (const auto& [text, car] : testkit::golden_cars()) {
        // overwrite_existing is needed because every pair reuses the name car.txt. Comparing with
        // == inside EXPECT_TRUE keeps a failure report to the text's name instead of printing two
        // byte images.
        fs::copy_file(text, dir / "car.txt", fs::copy_options::overwrite_existing);
        auto r = run({"car.txt", "car.cf"});
        EXPECT_EQ(r.status, 0) << text;
        EXPECT_EQ(r.out + r.err, "") << text;
        EXPECT_TRUE(read("car.cf") == read_file(car)) << text;
    }
}

TEST_F(Rigsmith, UsageNeedsExactlyTwoArguments)
{
    write("car.txt", MINIMAL);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"car.txt"}, {"car.txt", "a.cf", "b.cf"}}) {
        auto r = run(args);
        // exit_status maps the program's -2 to what the platform reports: 254 on POSIX (-2 &
        // 0xFF), -2 itself on Windows.
        EXPECT_EQ(r.status, exit_status(-2)) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(testkit::plain_lines(r.err), "Usage: rigsmith <src.txt> <dest.cf>\n");
        // Not even an empty destination may appear: car.txt must be the only entry after each run.
        EXPECT_EQ(files(), std::vector<std::string>{"car.txt"});
    }
}

TEST_F(Rigsmith, FailuresBeforeTheDestinationLeaveItUntouched)
{
    write("car.txt", MINIMAL);
    std::string too_long;
    // 257 copies of one line; the expected message shows that this count is past the line limit.
    for (int i = 0; i < 257; ++i)
        too_long += "mass 1\n";
    write("long.txt", too_long);
    fs::create_directory(dir / "folder");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing source", {"missing.txt", "old.cf"}, "Error opening \"missing.txt\" for input\n"},
        {"too long", {"long.txt", "old.cf"}, "rigsmith: File long.txt too long (increase MAX_LINES)\n"},
        {"destination in a missing folder", {"car.txt", "nowhere/old.cf"}, "Error opening \"nowhere/old.cf\" for output\n"},
        {"destination is a folder", {"car.txt", "folder"}, "Error opening \"folder\" for output\n"},
    };
    for (const auto& c : cases) {
        // Rewritten before each case, so each case starts from a known destination whatever the
        // previous one did.
        write("old.cf", "an older car file");
        auto r = run(c.args);
        EXPECT_EQ(r.status, exit_status(-1)) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(testkit::plain_lines(r.err), c.err) << c.name;
        EXPECT_EQ(read("old.cf"), "an older car file") << c.name;
        // The program must not create missing folders on the destination's path.
        EXPECT_FALSE(exists("nowhere")) << c.name;
    }
}

TEST_F(Rigsmith, ASourceThatCannotBeReadIsNotTakenForAShortOne)
{
    fs::create_directory(dir / "folder");
    // A folder given as the source must fail with status -1 and a read or open error, never
    // compile as an empty text.
    auto r = run({"folder", "car.cf"});
    EXPECT_EQ(r.status, exit_status(-1));
    EXPECT_EQ(r.out, "");
    // Windows refuses to open a folder as a file; POSIX opens it and fails
    // the first read.
    if (r.err.rfind("Error opening", 0) == 0)
        EXPECT_EQ(testkit::plain_lines(r.err), "Error opening \"folder\" for input\n");
    else
        EXPECT_EQ(r.err, "rigsmith: error reading \"folder\": Is a directory\n");
    EXPECT_FALSE(exists("car.cf"));
}

TEST_F(Rigsmith, RefusesToWriteOverItsOwnSource)
{
    const std::string text = "mass 1500\n" + MINIMAL;
    write("car.txt", text);
    fs::create_directory(dir / "sub");
    // Spellings of the same path. The hard and symbolic links are added only when the system can
    // make them; the error_code overloads report failure instead of throwing, and each call clears
    // no_links on success, so reusing the variable is sound.
    std::vector<std::string> aliases = {"car.txt", "./car.txt", "sub/../car.txt"};
    std::error_code no_links;
    fs::create_hard_link(dir / "car.txt", dir / "hard.txt", no_links);
    if (!no_links)
        aliases.push_back("hard.txt");
    fs::create_symlink("car.txt", dir / "soft.txt", no_links);
    if (!no_links)
        aliases.push_back("soft.txt");
    for (const std::string& dest : aliases) {
        auto r = run({"car.txt", dest});
        // The refusal must come before anything is written: car.txt keeps its text for every
        // alias.
        EXPECT_EQ(r.status, exit_status(-1)) << dest;
        EXPECT_EQ(r.out, "") << dest;
        EXPECT_EQ(testkit::plain_lines(r.err),
                  "rigsmith: \"" + dest + "\" is the source file itself; not overwriting it\n")
            << dest;
        EXPECT_EQ(read("car.txt"), text) << dest;
    }
}

TEST_F(Rigsmith, AFailedCompileLeavesTheDestinationAsItWas)
{
    std::string many_blank_lines = "; only comments\n\n   \n;\n";
    const struct {
        const char* name;
        std::string source;
        std::string out;
    } cases[] = {
        {"empty source", "", "rigsmith: bad ftire ()\n"},
        {"only blank and comment lines", many_blank_lines, "rigsmith: bad ftire ()\n"},
        {"no rear tire", "ftire 225/50 R16\n", "rigsmith: bad rtire ()\n"},
        {"both tires bad", "ftire wide\nrtire 245/40 r17\n", "rigsmith: bad ftire (wide\n)\n"},
        {"tire without line end", "ftire 225 /50 R16", "rigsmith: bad ftire (225 /50 R16)\n"},
        {"empty tire value", "ftire \n", "rigsmith: bad ftire (\n)\n"},
        {"second stored line, no tires", "mass 1\nweight 2\nalso bad\n", "rigsmith: line 2: can't parse weight 2\n\n"},
        {"stored-line numbering", "; comment\n\nmassive 1 ; x\n", "rigsmith: line 1: can't parse massive 1 \n"},
        {"key alone", MINIMAL + "mass\n", "rigsmith: line 3: can't parse mass\n\n"},
        {"tab separator", MINIMAL + "mass\t1500", "rigsmith: line 3: can't parse mass\t1500\n"},
    };
    for (const auto& c : cases) {
        write("car.txt", c.source);
        write("old.cf", "an older car file");
        auto r = run({"car.txt", "old.cf"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(testkit::plain_lines(r.out), c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(read("old.cf"), "an older car file") << c.name;
        EXPECT_EQ(read("car.txt"), c.source) << c.name;
        // A destination the run made is not left behind.
        r = run({"car.txt", "new.cf"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_FALSE(exists("new.cf")) << c.name;
    }
}

// The slips a modder makes: the two paths the wrong way round, and a
// mistake in the text compiled over the last good car file, also when the
// car file is reached through a link.
TEST_F(Rigsmith, SlipsLeaveEveryFileAsItWas)
{
    const testkit::golden_pair coupe = testkit::golden_cars().front();
    const std::string good = read_file(coupe.car);
    const std::string text = read_file(coupe.text);
    write("mycar.cf", good);
    write("mycar.txt", text);
    // Paths swapped: the car file is read as a text and fails on its first line, and the text,
    // given as the destination, is left unchanged.
    auto r = run({"mycar.cf", "mycar.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testkit::plain_lines(r.out).substr(0, 35), "rigsmith: line 1: can't parse 0SERF");
    EXPECT_EQ(read("mycar.txt"), text);
    EXPECT_EQ(read("mycar.cf"), good);

    // A text with no tire lines, compiled over the good car file, must fail and leave that file
    // intact.
    write("car.txt", "mass 1500\n");
    r = run({"car.txt", "mycar.cf"});
    EXPECT_EQ(testkit::plain_lines(r.out), "rigsmith: bad ftire ()\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read("mycar.cf"), good);

    // Through a link, where this system can make one, and with a second
    // name (a hard link) and permissions of its own that must stay.
    fs::create_directory(dir / "cars");
    write("cars/real.cf", good);
    std::error_code no_link;
    fs::create_symlink("cars/real.cf", dir / "link.cf", no_link);
    // Uses the symbolic link when it could be made, otherwise the real path, so the rest of the
    // test runs either way.
    const std::string dest = no_link ? "cars/real.cf" : "link.cf";
    std::error_code no_hard_link;
    fs::create_hard_link(dir / "cars/real.cf", dir / "hard.cf", no_hard_link);
    // Owner read/write plus group read, a mode unlikely to match a new file's default. It is read
    // back so that a success which swapped in a new file would show up as changed permissions.
    fs::permissions(dir / "cars/real.cf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto perms = fs::status(dir / "cars/real.cf").permissions();
    r = run({"car.txt", dest});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read("cars/real.cf"), good);
    // A success writes through the link, into the file and its other names.
    write("car.txt", MINIMAL);
    r = run({"car.txt", dest});
    EXPECT_EQ(r.status, 0);
    if (!no_link) {
        EXPECT_TRUE(fs::is_symlink(dir / "link.cf"));
        // The link itself must survive the write, still pointing at the same relative target.
        EXPECT_EQ(fs::read_symlink(dir / "link.cf"), "cars/real.cf");
    }
    EXPECT_EQ(read("cars/real.cf"), car_file(MINIMAL_TIRES));
    if (!no_hard_link) {
        // The hard link sees the new bytes only if they went into the existing file, not into a
        // new file renamed over the name.
        EXPECT_EQ(read("hard.cf"), car_file(MINIMAL_TIRES));
    }
    EXPECT_EQ(fs::status(dir / "cars/real.cf").permissions(), perms);
}

TEST_F(Rigsmith, AFullDiskIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    write("car.txt", MINIMAL);
    // Opening /dev/full succeeds but writing fails with ENOSPC. That must give status 1 and a
    // stderr message carrying the system's error text.
    auto r = run({"car.txt", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "rigsmith: error writing \"/dev/full\": No space left on device\n");
}

TEST_F(Rigsmith, AFailedWriteLeavesNoPartialCarFile)
{
    if (!testkit::supports_file_size_limit())
        GTEST_SKIP() << "no file size limit on this platform";
    write("car.txt", MINIMAL);
    write("old.cf", "an older car file");
    testkit::run_options limited;
    // 100 bytes is smaller than a car file (the coupe's is 572), so the write is cut short.
    // crashed stays false only if the program ignores SIGXFSZ, which run resets to its default in
    // the child.
    limited.file_size_limit = 100;
    auto r = run({"car.txt", "old.cf"}, limited);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "rigsmith: error writing \"old.cf\": File too large\n");
    // The destination ends up empty: neither the partial bytes nor the older contents remain.
    EXPECT_EQ(read("old.cf"), "");
}

TEST_F(Rigsmith, AFailedCompileEndsTheSameWhenItsMessageIsLost)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    write("car.txt", "mass\n");
    testkit::run_options full;
    // stdout goes to /dev/full, so printing the parse message fails. run then leaves r.out empty,
    // and the status and the untouched old.cf must still match an ordinary failed compile.
    full.stdout_path = "/dev/full";
    write("old.cf", "an older car file");
    auto r = run({"car.txt", "old.cf"}, full);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read("old.cf"), "an older car file");
}

} // namespace
