// Odd files where the programs expect plain ones: FIFOs, read-only files
// and folders (as a user who is not root, for whom permissions hold), and
// links into another folder.
#include <optional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "respatch_invariants.h"
#include "syscall_faults.h"
#include "testkit.h"

namespace fs = std::filesystem;
using namespace respatch_invariants;
using testkit::files_below;

namespace {

constexpr uid_t NOBODY = 65534;
constexpr const char* SETPRIV = "/usr/bin/setpriv";
// A program that waits on a FIFO is killed after this long.
constexpr unsigned TIME_LIMIT_SECONDS = 20;

// Runs programs as a user who is not root: as this process's user when it
// is not root; otherwise as nobody, through setpriv, on a copy of the
// program where nobody can run it and in folders handed to nobody.
class unprivileged {
public:
    // Empty when the tests run as root and cannot drop privileges.
    static std::optional<unprivileged> here()
    {
        if (::geteuid() != 0)
            return unprivileged(false);
        if (!fs::exists(SETPRIV))
            return std::nullopt;
        return unprivileged(true);
    }

    // Makes the folder and all in it the user's, before the test takes
    // rights away, so that the rights left are the user's own.
    void hand_over(const fs::path& folder) const
    {
        if (!as_nobody_)
            return;
        for (auto& entry : fs::recursive_directory_iterator(folder))
            ::lchown(entry.path().c_str(), NOBODY, NOBODY);
        ::lchown(folder.c_str(), NOBODY, NOBODY);
    }

    testkit::run_result run(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder)
    {
        testkit::run_options options;
        options.time_limit_seconds = TIME_LIMIT_SECONDS;
        if (!as_nobody_)
            return testkit::run(program, args, folder, options);
        const fs::path copy = *programs_ / program.filename();
        if (!fs::exists(copy))
            fs::copy_file(program, copy);
        fs::permissions(programs_->path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        std::vector<std::string> command = {"--reuid=" + std::to_string(NOBODY), "--regid=" + std::to_string(NOBODY),
                                            "--clear-groups", "--", copy.string()};
        command.insert(command.end(), args.begin(), args.end());
        return testkit::run(SETPRIV, command, folder, options);
    }

private:
    explicit unprivileged(bool as_nobody) : as_nobody_(as_nobody) {}
    bool as_nobody_;
    std::shared_ptr<testkit::temp_dir> programs_ = std::make_shared<testkit::temp_dir>();
};

// Gives the owner back every right on the folder and what is in it.
void give_back(const fs::path& folder)
{
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Runs `program` as the user in `dir` once `restrict` has taken rights
// away there, then gives every right back so that the test can look.
testkit::run_result run_restricted(unprivileged& user, const fs::path& program, const std::vector<std::string>& args,
                                   const fs::path& dir, void (*restrict)(const fs::path&))
{
    user.hand_over(dir);
    restrict(dir);
    auto r = user.run(program, args, dir);
    give_back(dir);
    return r;
}

void make_fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path; }

TEST(OddFiles, RespatchNeverWaitsAndNeverWritesWhereItMayNot)
{
    auto user = unprivileged::here();
    if (!user)
        GTEST_SKIP() << "running as root without " << SETPRIV << ": cannot test as a user who is not root";
    const struct {
        const char* name;
        void (*prepare)(const fs::path& dir); // after the unpatched archive and patch are in place
        // after the files were handed to the user: take rights away
        void (*restrict)(const fs::path& dir);
        int status;
        std::string out;
    } cases[] = {
        {"ui.res is a FIFO", [](const fs::path& d) { fs::remove(d / "ui.res"), make_fifo(d / "ui.res"); },
         [](const fs::path&) {}, 255, "filesize mismatch, aborted!\n"},
        {"dashmod.bin is a FIFO", [](const fs::path& d) { fs::remove(d / "dashmod.bin"), make_fifo(d / "dashmod.bin"); },
         [](const fs::path&) {}, 1, "\"dashmod.bin\" is not a regular file, aborted!\n"},
        {"ui.bak is a FIFO", [](const fs::path& d) { make_fifo(d / "ui.bak"); }, [](const fs::path&) {}, 1,
         "\"ui.bak\" is not a regular file, aborted!\n"},
        {"ui.res is read-only", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d / "ui.res", fs::perms::owner_write, fs::perm_options::remove); },
         1, "cannot open \"ui.res\" (Permission denied), aborted!\n"},
        {"ui.bak is read-only", [](const fs::path& d) { testkit::write_file(d / "ui.bak", "an older backup"); },
         [](const fs::path& d) { fs::permissions(d / "ui.bak", fs::perms::owner_write, fs::perm_options::remove); },
         1, "cannot open \"ui.bak\" (Permission denied), aborted!\n"},
        {"dashmod.bin cannot be read", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d / "dashmod.bin", fs::perms::none); }, 1,
         "cannot open \"dashmod.bin\" (Permission denied), aborted!\n"},
        {"dashmod.bin is read-only", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d / "dashmod.bin", fs::perms::owner_read); }, 0, ""},
        {"read-only folder without ui.bak", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_write, fs::perm_options::remove); }, 1,
         "cannot open \"ui.bak\" (Permission denied), aborted!\n"},
        {"read-only folder with a writable ui.bak",
         [](const fs::path& d) { testkit::write_file(d / "ui.bak", "an older backup"); },
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_write, fs::perm_options::remove); }, 0, ""},
    };
    for (const auto& c : cases) {
        testkit::temp_dir dir;
        make_unpatched(dir.path());
        c.prepare(dir.path());
        const auto before = files_below(dir.path());
        auto r = run_restricted(*user, respatch(), {}, dir.path(), c.restrict);
        EXPECT_FALSE(r.crashed) << c.name << " (a FIFO waited on is killed after " << TIME_LIMIT_SECONDS << " s)";
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        if (c.status == 0) {
            EXPECT_TRUE(testkit::read_file(dir / "ui.res") == patched()) << c.name;
            EXPECT_TRUE(testkit::read_file(dir / "ui.bak") == original()) << c.name;
        } else {
            EXPECT_TRUE(files_below(dir.path()) == before) << c.name << ": a refusal changed a file";
        }
    }
}

TEST(OddFiles, RigsmithNeverWaitsAndNeverWritesWhereItMayNot)
{
    auto user = unprivileged::here();
    if (!user)
        GTEST_SKIP() << "running as root without " << SETPRIV << ": cannot test as a user who is not root";
    const fs::path rigsmith = testkit::program("RIGSMITH", RIGSMITH_PROGRAM);
    const struct {
        const char* name;
        void (*prepare)(const fs::path& dir);
        void (*restrict)(const fs::path& dir);
        std::string err;
    } cases[] = {
        {"read-only car file", [](const fs::path& d) { testkit::write_file(d / "car.cf", "an older car file"); },
         [](const fs::path& d) { fs::permissions(d / "car.cf", fs::perms::owner_read); },
         "Error opening \"car.cf\" for output\n"},
        {"read-only folder", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_write, fs::perm_options::remove); },
         "Error opening \"car.cf\" for output\n"},
        {"a FIFO that nobody reads", [](const fs::path& d) { make_fifo(d / "car.cf"); }, [](const fs::path&) {},
         "Error opening \"car.cf\" for output\n"},
        {"unreadable definition", [](const fs::path&) {},
         [](const fs::path& d) { fs::permissions(d / "car.txt", fs::perms::none); },
         "Error opening \"car.txt\" for input\n"},
    };
    for (const auto& c : cases) {
        testkit::temp_dir dir;
        testkit::write_file(dir / "car.txt", "ftire 225/50 R16\nrtire 245/40 R17\n");
        c.prepare(dir.path());
        const auto before = files_below(dir.path());
        auto r = run_restricted(*user, rigsmith, {"car.txt", "car.cf"}, dir.path(), c.restrict);
        EXPECT_FALSE(r.crashed) << c.name;
        EXPECT_EQ(r.status, 255) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_TRUE(files_below(dir.path()) == before) << c.name;
    }
}

TEST(OddFiles, RigcheckFixNeverWritesWhereItMayNot)
{
    auto user = unprivileged::here();
    if (!user)
        GTEST_SKIP() << "running as root without " << SETPRIV << ": cannot test as a user who is not root";
    const fs::path rigcheck = testkit::program("RIGCHECK", RIGCHECK_PROGRAM);
    const struct {
        const char* name;
        void (*restrict)(const fs::path& dir);
    } cases[] = {
        {"read-only text", [](const fs::path& d) { fs::permissions(d / "car.txt", fs::perms::owner_read); }},
        // The text itself could be written, but not safely: a new file
        // cannot be made beside it.
        {"read-only folder",
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_write, fs::perm_options::remove); }},
    };
    for (const auto& c : cases) {
        testkit::temp_dir dir;
        testkit::write_file(dir / "car.txt", "ftire 225/50 R16\nrtire 245/40 R17\nmass = 1500\nnum_gears 1\ng1 3.5\n");
        const auto before = files_below(dir.path());
        auto r = run_restricted(*user, rigcheck, {"-q", "--fix", "car.txt"}, dir.path(), c.restrict);
        EXPECT_FALSE(r.crashed) << c.name;
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "rigcheck: cannot write the fixes to \"car.txt\": Permission denied\n") << c.name;
        EXPECT_NE(r.out.find("[not-a-number]"), std::string::npos) << c.name << ": the text is reported as it is";
        EXPECT_TRUE(files_below(dir.path()) == before) << c.name;
    }
}

// A "ui.bak" that links into another folder: the backup is made there, and
// that folder's entry is the one flushed.
TEST(OddFiles, ABackupLinkedIntoAnotherFolderIsFlushedThere)
{
    testkit::temp_dir dir;
    make_unpatched(dir.path());
    fs::create_directory(dir / "store");
    fs::create_symlink("store/backup", dir / "ui.bak");
    faults::traced_run run = faults::run_traced({respatch(), {}, dir.path(), {}, {}});
    EXPECT_EQ(run.result.status, 0);
    EXPECT_TRUE(testkit::read_file(dir / "store" / "backup") == original());
    const std::string store = fs::canonical(dir / "store").string();
    bool flushed = false;
    for (const auto& call : run.calls)
        flushed = flushed || (call.name == "fsync" && call.line.find("<" + store + ">") != std::string::npos);
    EXPECT_TRUE(flushed) << "no fsync of " << store;
}

} // namespace
