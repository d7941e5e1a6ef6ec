// rigcheck --fix and --diff end to end: the files as they are after the
// run, what it printed and its status.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "testkit.h"

namespace fs = std::filesystem;
using testkit::plain_lines;
using testkit::read_file;

namespace {

// A plausible car with nothing to say about it; cases add lines after it.
const std::string CAR = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\n";

class RigcheckFix : public ::testing::Test {
protected:
    testkit::temp_dir dir;

    // Runs rigcheck in the test's directory and passes both streams through plain_lines, so
    // expectations can be written with plain LF line ends; the diff test calls testkit::run
    // directly to keep the exact bytes.
    testkit::run_result rigcheck(const std::vector<std::string>& args)
    {
        testkit::run_result r = testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), args, dir.path());
        r.out = plain_lines(r.out);
        r.err = plain_lines(r.err);
        return r;
    }
    // The car file rigsmith makes of `text`; empty when it fails.
    std::string compiled(const std::string& text)
    {
        // The text goes to a scratch file that is removed again below, so names() still sees only
        // what each case made.
        testkit::write_file(dir / "compiled.txt", text);
        // A car file left from an earlier call is removed first, so a rigsmith failure shows as a
        // missing file rather than as the previous car.
        fs::remove(dir / "compiled.cf");
        // rigsmith's status is not checked here: whether compiled.cf exists decides the result,
        // and a missing file gives the empty string.
        testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"compiled.txt", "compiled.cf"}, dir.path());
        std::string car = fs::exists(dir / "compiled.cf") ? read_file(dir / "compiled.cf") : "";
        fs::remove(dir / "compiled.txt");
        fs::remove(dir / "compiled.cf");
        return car;
    }
    // Sorted names of everything in the test directory, so a test can check that no temporary or
    // backup file was left beside the ones it made.
    std::vector<std::string> names()
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// Each case holds a file as written and the file meant, and compares what rigcheck --fix leaves;
// in the second case the four differences are the removed BOM, the removed indent, redlin spelt
// out and 147 kW turned into 147000, while the trailing control byte stays.
TEST_F(RigcheckFix, WritesTheIntendedCarAndReportsWhatIsLeft)
{
    const struct {
        std::string broken;
        std::string meant;
        std::string out; // the report of what is left
    } cases[] = {
        {CAR + "redline = 7000 ; rpm\r\nidle_speed 800\n", CAR + "redline 7000 ; rpm\r\nidle_speed 800\n",
         "car.txt: applied 1 fix\n"},
        {"\xEF\xBB\xBF" + CAR + "        redlin 7000\npower_max 147 kW\n\x1A", CAR + "redline 7000\npower_max 147000 ; 147 kW\n\x1A",
         "car.txt: applied 4 fixes\n"},
        {CAR + "wheelbase 2,55\nredline 7.400,5", CAR + "wheelbase 2.55\nredline 7400.5", "car.txt: applied 2 fixes\n"},
        // What has no certain fix stays, and is reported.
        {CAR + "redline 7OOO\nredline 7400\n", CAR + "redline 7000\nredline 7400\n",
         "car.txt:7:1: warning: 'redline' is set again: rigsmith keeps only this last value; it was first set on "
         "line 6 [duplicate-key]\n"
         "car.txt:6:1: note: first set here [duplicate-key]\n"
         "car.txt: applied 1 fix\n"},
    };
    for (const auto& c : cases) {
        testkit::write_file(dir / "car.txt", c.broken);
        auto r = rigcheck({"-q", "--fix", "car.txt"});
        EXPECT_EQ(read_file(dir / "car.txt"), c.meant) << c.broken;
        EXPECT_EQ(r.out, c.out) << c.broken;
        EXPECT_EQ(r.err, "") << c.broken;
        // The run exits with 1 while a warning is still reported, and with 0 when every finding
        // was fixed.
        EXPECT_EQ(r.status, c.out.find("warning") != std::string::npos ? 1 : 0) << c.broken;
        const std::string car = compiled(c.meant);
        // The intended text must compile at all; otherwise two empty results would compare equal
        // below.
        EXPECT_NE(car, "") << c.meant;
        // The fixed file counts as right when rigsmith makes the same car of it as of the intended
        // text.
        EXPECT_EQ(compiled(read_file(dir / "car.txt")), car) << c.broken;
        EXPECT_EQ(names(), std::vector<std::string>{"car.txt"}) << c.broken; // nothing left beside it

        // Fixed once, there is nothing left to fix: the file is not even
        // replaced, as a second name for it shows.
        std::error_code no_links;
        // Without hard links on this file system the error lands in no_links and the identity
        // check below is skipped.
        fs::create_hard_link(dir / "car.txt", dir / "twin.txt", no_links);
        auto again = rigcheck({"-q", "--fix", "car.txt"});
        EXPECT_EQ(read_file(dir / "car.txt"), c.meant) << c.broken;
        EXPECT_EQ(again.out.find("applied"), std::string::npos) << again.out;
        if (!no_links) {
            // A file replaced by a new one under the same name would no longer share its identity
            // with twin.txt.
            EXPECT_TRUE(fs::equivalent(dir / "car.txt", dir / "twin.txt")) << c.broken;
            fs::remove(dir / "twin.txt");
        }
    }
}

#ifndef _WIN32
TEST_F(RigcheckFix, KeepsTheFilesModeAndALinkToIt)
{
    testkit::write_file(dir / "car.txt", CAR + "redline = 7000\n");
    // An unusual mode (owner read and write, group read) shows whether the fixed file was made
    // anew with some default mode.
    fs::permissions(dir / "car.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("car.txt", dir / "link.txt");
    // The fix is asked for through the link, and the report names the link as given.
    auto r = rigcheck({"--fix", "link.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "link.txt: applied 1 fix\n");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(fs::read_symlink(dir / "link.txt"), "car.txt");
    EXPECT_EQ(read_file(dir / "car.txt"), CAR + "redline 7000\n");
    EXPECT_EQ(fs::status(dir / "car.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing besides the target and its link is left, such as a temporary copy.
    EXPECT_EQ(names(), (std::vector<std::string>{"car.txt", "link.txt"}));
}
#endif

TEST_F(RigcheckFix, AFileThatCannotTakeTheFixesStaysAsItWas)
{
#ifndef _WIN32
    // A process running as root can write the read-only file, so the failure this test needs would
    // not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
#endif
    const std::string broken = CAR + "redline = 7000\n";
    testkit::write_file(dir / "car.txt", broken);
    fs::permissions(dir / "car.txt", fs::perms::owner_read);
    testkit::write_file(dir / "other.txt", broken);
    auto r = rigcheck({"-q", "--fix", "car.txt", "other.txt"});
    // Write permission comes back before any expectation, so a failing check leaves nothing
    // read-only in the directory.
    fs::permissions(dir / "car.txt", fs::perms::owner_read | fs::perms::owner_write);
    // Status 2 stands for the failed write, although the second file was fixed after it.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "rigcheck: cannot write the fixes to \"car.txt\": Permission denied\n");
    // The file is reported as it still is; the next one is fixed.
    EXPECT_EQ(r.out, "car.txt:6:9: warning: '= 7000' is not a number, so rigsmith stores 0: write 'redline 7000', "
                     "without the '=' [not-a-number]\n"
                     "other.txt: applied 1 fix\n");
    EXPECT_EQ(read_file(dir / "car.txt"), broken);
    EXPECT_EQ(read_file(dir / "other.txt"), CAR + "redline 7000\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"car.txt", "other.txt"}));
}

TEST_F(RigcheckFix, DiffShowsTheFixesAndWritesNothing)
{
    // CR LF lines, a change near each end, and no LF after the last line.
    const std::string broken = "redline = 7000\r\n" + CAR + "; one\n; two\n; three\n; four\npower_max 147 kW";
    testkit::write_file(dir / "car.txt", broken);
    testkit::write_file(dir / "clean.txt", CAR);
    // Byte for byte, on every system: a diff carries the file's own line
    // ends.
    auto r = testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--diff", "car.txt", "clean.txt"}, dir.path());
    // Status 1 because car.txt has fixes pending; clean.txt adds no output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "--- car.txt\n"
                     "+++ car.txt\n"
                     "@@ -1,4 +1,4 @@\n"
                     "-redline = 7000\r\n"
                     "+redline 7000\r\n"
                     " ftire 225/50 R16\n"
                     " rtire 245/40 R17\n"
                     " mass 1500\n"
                     "@@ -8,4 +8,4 @@\n"
                     " ; two\n"
                     " ; three\n"
                     " ; four\n"
                     "-power_max 147 kW\n"
                     "\\ No newline at end of file\n"
                     "+power_max 147000 ; 147 kW\n"
                     "\\ No newline at end of file\n");
    EXPECT_EQ(read_file(dir / "car.txt"), broken);
    EXPECT_EQ(names(), (std::vector<std::string>{"car.txt", "clean.txt"}));

    // A file with nothing to fix gives no diff and status 0, even with --fix also given.
    auto clean = rigcheck({"--diff", "--fix", "clean.txt"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
}

TEST_F(RigcheckFix, StandardInputIsShownNeverWritten)
{
    testkit::write_file(dir / "in.txt", CAR + "redline = 7000\n");
    testkit::run_options from_file;
    // The file is fed to rigcheck's standard input, and "-" names that stream.
    from_file.stdin_path = (dir / "in.txt").string();
    auto diff = testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--diff", "-"}, dir.path(), from_file);
    EXPECT_EQ(diff.status, 1);
    EXPECT_TRUE(plain_lines(diff.out).starts_with("--- <stdin>\n+++ <stdin>\n@@ -3,4 +3,4 @@\n")) << diff.out;
    auto fix = rigcheck({"--fix", "-"});
    EXPECT_EQ(fix.status, 2);
    EXPECT_EQ(fix.err, "rigcheck: --fix cannot write standard input back (--diff shows its fixes) (see rigcheck --help)\n");
}

} // namespace
