// respatch end to end: the built program in a temporary folder holding
// archives made from a seeded generator.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "respatch_oracle.h"
#include "testkit.h"

namespace fs = std::filesystem;
using testkit::exit_status;
using testkit::files_below;
using testkit::read_file;
using testkit::write_file;

namespace {

using testkit::ARCHIVE_SIZE;
using testkit::MISMATCH;
using testkit::PATCH_USED;
using testkit::PATCHED_SIZE;

// The seeded archive is built once and kept in a static, so every test compares against the very
// same bytes; seed 1 here and seed 2 for the patch give the two sources different contents.
const std::string& archive()
{
    static const std::string bytes = testkit::seeded_bytes(ARCHIVE_SIZE, 1);
    return bytes;
}

// A second seed keeps the patch's bytes apart from the archive's, so a boundary check below can
// tell a slice taken from the wrong source.
std::string patch_file(std::size_t size) { return testkit::seeded_bytes(size, 2); }

// What `patch` makes of the seeded archive.
std::string expected_patched(const std::string& patch) { return testkit::expected_patched(archive(), patch); }

// Each test gets a temporary folder of its own, and `run` starts the program there, which is where
// it looks for its fixed names.
class Respatch : public ::testing::Test {
protected:
    testkit::temp_dir dir;

    // `args` reaches the program only to show that it ignores them.
    testkit::run_result run(const std::vector<std::string>& args = {}, const testkit::run_options& options = {})
    {
        return testkit::run(testkit::program("RESPATCH", RESPATCH_PROGRAM), args, dir.path(), options);
    }
    void write(const std::string& name, const std::string& bytes) { write_file(dir / name, bytes); }
    std::string read(const std::string& name) { return read_file(dir / name); }
    bool exists(const std::string& name) { return fs::exists(dir / name); }
};

// Both cases must give the same splice: only the first 117,708 bytes of the patch are read, and
// the arguments change nothing.
TEST_F(Respatch, SplicesThePatchIntoTheArchiveAndKeepsABackup)
{
    const struct {
        const char* name;
        std::size_t patch_size;
        std::vector<std::string> args;
    } cases[] = {
        {"patch of the exact size", PATCH_USED, {}},
        {"longer patch, arguments given", PATCH_USED + 50'000, {"--force", "other.res"}},
    };
    for (const auto& c : cases) {
        const std::string patch = patch_file(c.patch_size);
        write("ui.res", archive());
        write("dashmod.bin", patch);
        // An existing "ui.bak" is replaced whole by the archive, so the backup that survives is
        // always the one this run made.
        write("ui.bak", "an older backup");
        auto r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out + r.err, "") << c.name;
        const std::string patched = read("ui.res");
        ASSERT_EQ(patched.size(), PATCHED_SIZE) << c.name;
        EXPECT_TRUE(patched == expected_patched(patch)) << c.name;
        EXPECT_TRUE(read("ui.bak") == archive()) << c.name;
        EXPECT_TRUE(read("dashmod.bin") == patch) << c.name;
        // Each boundary of the splice, against its source byte.
        const std::string& a = archive();
        // Each pair is the first or last byte of a slice, traced to its source: output byte 3,512
        // starts the backup slice at 3,476, so output 6,931,505 (3,512 + 6,927,994 - 1) comes from
        // 3,476 + 6,927,993 = 6,931,469; output 7,176,993 is the patch's last used byte, 117,707.
        const std::pair<std::size_t, char> bytes[] = {
            {0, patch[0]},              {3'511, patch[3'511]},      {3'512, a[3'476]},
            {6'931'505, a[6'931'469]},  {6'931'506, patch[3'512]},  {6'990'945, patch[62'951]},
            {6'990'946, a[6'933'982]},  {7'122'237, a[7'065'273]},  {7'122'238, patch[62'952]},
            {7'133'234, patch[73'948]}, {7'176'993, patch[117'707]}};
        for (auto [offset, byte] : bytes)
            EXPECT_EQ(patched[offset], byte) << c.name << " at " << offset;
    }
}

// After a success "ui.res" has the patched size, so the size check refuses the second run before
// anything is opened, and the first backup still holds the original.
TEST_F(Respatch, ASecondRunIsRefusedAndTheBackupSurvives)
{
    write("ui.res", archive());
    write("dashmod.bin", patch_file(PATCH_USED));
    ASSERT_EQ(run().status, 0);
    const std::string patched = read("ui.res");
    auto r = run();
    EXPECT_EQ(r.status, exit_status(-1));
    EXPECT_EQ(testkit::plain_lines(r.out), MISMATCH);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(read("ui.res") == patched);
    EXPECT_TRUE(read("ui.bak") == archive());
}

// One byte either way is enough to refuse: the archive is recognised by its exact size, and these
// cases also cover it being missing or empty.
TEST_F(Respatch, OnlyTheKnownSizeIsPatched)
{
    const struct {
        const char* name;
        bool present;
        std::size_t size;
    } cases[] = {{"no archive", false, 0},
                 {"empty archive", true, 0},
                 {"one byte short", true, ARCHIVE_SIZE - 1},
                 {"one byte long", true, ARCHIVE_SIZE + 1}};
    write("dashmod.bin", patch_file(PATCH_USED));
    for (const auto& c : cases) {
        fs::remove(dir / "ui.res");
        fs::remove(dir / "ui.bak");
        // A prefix of the archive, plus one 'x' when the case is longer, since the bool converts
        // to a count: ARCHIVE_SIZE + 1 gives the whole archive and "x", size 0 gives "".
        const std::string original = archive().substr(0, std::min(c.size, ARCHIVE_SIZE)) + std::string(c.size > ARCHIVE_SIZE, 'x');
        if (c.present) {
            write("ui.res", original);
            // The older backup must survive, since a size mismatch is found before "ui.bak" is
            // ever opened.
            write("ui.bak", "an older backup");
        }
        auto r = run();
        EXPECT_EQ(r.status, exit_status(-1)) << c.name;
        EXPECT_EQ(testkit::plain_lines(r.out), MISMATCH) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(exists("ui.res"), c.present) << c.name;
        if (c.present) {
            EXPECT_TRUE(read("ui.res") == original) << c.name;
            EXPECT_EQ(read("ui.bak"), "an older backup") << c.name;
        } else {
            // With no archive, not even an empty "ui.bak" may appear.
            EXPECT_FALSE(exists("ui.bak")) << c.name;
        }
    }
}

// Only the size is checked, so an all-zero archive is still patched and backed up as it is.
TEST_F(Respatch, AnyContentOfTheKnownSizeIsPatched)
{
    const std::string zeros(ARCHIVE_SIZE, '\0');
    write("ui.res", zeros);
    write("dashmod.bin", patch_file(PATCH_USED));
    EXPECT_EQ(run().status, 0);
    EXPECT_EQ(read("ui.res").size(), PATCHED_SIZE);
    EXPECT_TRUE(read("ui.bak") == zeros);
}

// A folder named "ui.res" is reported as a size mismatch (-1), not as a failed open, and no backup
// is created.
TEST_F(Respatch, AnArchiveThatIsNoFileIsAMismatch)
{
    write("dashmod.bin", patch_file(PATCH_USED));
    fs::create_directory(dir / "ui.res");
    auto r = run();
    EXPECT_EQ(r.status, exit_status(-1));
    EXPECT_EQ(testkit::plain_lines(r.out), MISMATCH);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists("ui.bak"));
}

// A link from `link` to `target` (a name in the same folder), or false
// where this system cannot make one.
bool symlink_made(const fs::path& target, const fs::path& link)
{
    // The error_code form turns a system without links into a skipped case instead of an
    // exception.
    std::error_code failed;
    fs::create_symlink(target, link, failed);
    return !failed;
}

// Failures found before anything is written leave every file as it was.
TEST_F(Respatch, RefusesToStartWhatItCannotFinish)
{
    // Every case must end with status 1, its one message, and the folder exactly as before,
    // "ui.bak" not even created.
    const struct {
        const char* name;
        std::string out;
        // Makes the case in a folder that holds "ui.res"; false where this
        // system cannot.
        bool (*prepare)(const fs::path& dir);
    } cases[] = {
        {"no patch file", "cannot open \"dashmod.bin\" (No such file or directory), aborted!\n",
         [](const fs::path&) { return true; }},
        {"patch one byte short", "\"dashmod.bin\" is too short (117707 bytes, needs 117708), aborted!\n",
         [](const fs::path& d) {
             write_file(d / "dashmod.bin", patch_file(PATCH_USED - 1));
             return true;
         }},
        // Windows refuses to open a folder at all, as access denied.
        {"patch is a folder",
         testkit::on_windows() ? "cannot open \"dashmod.bin\" (Permission denied), aborted!\n"
                               : "\"dashmod.bin\" is not a regular file, aborted!\n",
         [](const fs::path& d) { return fs::create_directory(d / "dashmod.bin"); }},
        {"backup is a folder",
         std::string("cannot open \"ui.bak\" (") + (testkit::on_windows() ? "Permission denied" : "Is a directory") +
             "), aborted!\n",
         [](const fs::path& d) {
             // The patch is opened and checked first, then the archive, then the backup, so a case
             // about "ui.bak" needs a valid patch to get that far.
             write_file(d / "dashmod.bin", patch_file(PATCH_USED));
             return fs::create_directory(d / "ui.bak");
         }},
        // Any two of the three names that are one file: the run would write
        // over a file it still needs.
        {"backup is the archive", "\"ui.bak\" is \"ui.res\" itself, aborted!\n",
         [](const fs::path& d) {
             write_file(d / "dashmod.bin", patch_file(PATCH_USED));
             // A hard link makes both names one file, which the identity check must catch even
             // though the sizes and types pass.
             fs::create_hard_link(d / "ui.res", d / "ui.bak");
             return true;
         }},
        {"backup links to the archive", "\"ui.bak\" is \"ui.res\" itself, aborted!\n",
         [](const fs::path& d) {
             write_file(d / "dashmod.bin", patch_file(PATCH_USED));
             return symlink_made("ui.res", d / "ui.bak");
         }},
        {"backup is the patch", "\"ui.bak\" is \"dashmod.bin\" itself, aborted!\n",
         [](const fs::path& d) {
             write_file(d / "dashmod.bin", patch_file(PATCH_USED));
             fs::create_hard_link(d / "dashmod.bin", d / "ui.bak");
             return true;
         }},
        {"backup links to the patch", "\"ui.bak\" is \"dashmod.bin\" itself, aborted!\n",
         [](const fs::path& d) {
             write_file(d / "dashmod.bin", patch_file(PATCH_USED));
             return symlink_made("dashmod.bin", d / "ui.bak");
         }},
        {"patch is the archive", "\"dashmod.bin\" is \"ui.res\" itself, aborted!\n",
         [](const fs::path& d) {
             // The archive is far longer than 117,708 bytes, so the patch's length check passes
             // and only the identity check refuses it.
             fs::create_hard_link(d / "ui.res", d / "dashmod.bin");
             return true;
         }},
        {"patch links to the archive", "\"dashmod.bin\" is \"ui.res\" itself, aborted!\n",
         [](const fs::path& d) { return symlink_made("ui.res", d / "dashmod.bin"); }},
    };
    for (const auto& c : cases) {
        testkit::temp_dir case_dir;
        write_file(case_dir / "ui.res", archive());
        // A case this system cannot set up is reported and skipped rather than failed.
        if (!c.prepare(case_dir.path())) {
            std::cout << "skipped here: " << c.name << "\n";
            continue;
        }
        const auto before = files_below(case_dir.path());
        // The case's own folder, not the fixture's, so each case starts from a fresh "ui.res".
        auto r = testkit::run(testkit::program("RESPATCH", RESPATCH_PROGRAM), {}, case_dir.path());
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(testkit::plain_lines(r.out), c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        // The snapshot taken before the run proves that no file was created, grown or changed.
        EXPECT_TRUE(files_below(case_dir.path()) == before) << c.name;
    }
}

// Through a link, the backup lands where the link points, and "ui.res" is
// patched where its link points.
TEST_F(Respatch, PatchesThroughLinks)
{
    const std::string patch = patch_file(PATCH_USED);
    fs::create_directory(dir / "store");
    write_file(dir / "store" / "archive", archive());
    write("dashmod.bin", patch);
    // "store/backup" does not exist yet: the program creates it through the link, and the link
    // itself must remain a link.
    if (!symlink_made("store/archive", dir / "ui.res") || !symlink_made("store/backup", dir / "ui.bak"))
        GTEST_SKIP() << "no symbolic links here";
    auto r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(read_file(dir / "store" / "archive") == expected_patched(patch));
    EXPECT_TRUE(read_file(dir / "store" / "backup") == archive());
    EXPECT_TRUE(fs::is_symlink(dir / "ui.res") && fs::is_symlink(dir / "ui.bak"));
}

// A file size limit makes one write fail at a chosen size: below the archive's size the backup
// fails, and at or below the patched size the archive cannot reach its new length.
TEST_F(Respatch, AFailedWriteNeverLosesTheUnpatchedArchive)
{
    if (!testkit::supports_file_size_limit())
        GTEST_SKIP() << "no file size limit on this platform";
    const struct {
        const char* name;
        std::uint64_t limit;
        const char* out;
        bool backup_made;
    } cases[] = {
        // The backup cannot be written: the archive is never touched.
        {"backup cut short", ARCHIVE_SIZE - 1, "cannot write \"ui.bak\" (File too large), aborted!\n", false},
        // The new archive cannot be written whole: the backup goes back.
        {"new archive cut short", PATCHED_SIZE - 1,
         "cannot write \"ui.res\" (File too large), ui.res restored from ui.bak, aborted!\n", true},
        // Room for the unpatched size only: the size that must never hold
        // anything but the original.
        {"new archive at the unpatched size", ARCHIVE_SIZE,
         "cannot write \"ui.res\" (File too large), ui.res restored from ui.bak, aborted!\n", true},
    };
    const std::string patch = patch_file(PATCH_USED);
    for (const auto& c : cases) {
        write("ui.res", archive());
        write("dashmod.bin", patch);
        fs::remove(dir / "ui.bak");
        testkit::run_options limited;
        limited.file_size_limit = c.limit;
        auto r = run({}, limited);
        // The limit must end in a reported failure, not in the process being killed.
        EXPECT_FALSE(r.crashed) << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        // Whatever failed, "ui.res" holds the original bytes at the original size, which the
        // second run depends on.
        EXPECT_TRUE(read("ui.res") == archive()) << c.name;
        if (c.backup_made) {
            EXPECT_TRUE(read("ui.bak") == archive()) << c.name;
        }
        // What a user does next: run it again, with room.
        auto again = run();
        EXPECT_EQ(again.status, 0) << c.name;
        EXPECT_TRUE(read("ui.res") == expected_patched(patch)) << c.name;
        EXPECT_TRUE(read("ui.bak") == archive()) << c.name;
    }
}

} // namespace
