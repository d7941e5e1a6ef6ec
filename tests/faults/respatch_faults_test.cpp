// respatch with a failure or a kill at each of its file system calls, a
// second failure during the restore, and file-size limits at every slice
// boundary; on both of its copy paths. After every run the folder is
// checked (respatch_invariants.h), and then the next run.
#include <set>

#include <gtest/gtest.h>

#include "respatch_invariants.h"
#include "syscall_faults.h"
#include "testkit.h"

namespace fs = std::filesystem;
using namespace respatch_invariants;

namespace {

// The two ways respatch copies: inside the kernel, and through its buffer
// where the kernel cannot, forced here as an old kernel would refuse.
struct copy_path {
    const char* name;
    std::vector<std::string> strace_options;
    bool kernel_refuses;   // every copy_file_range fails already
    const char* copy_call; // the call that moves the bytes on this path
    const char* no_call;   // a call this path never makes
};
const copy_path KERNEL = {"kernel copies", {}, false, "copy_file_range", "pwrite64"};
const copy_path BUFFERED = {"buffered copies", {"-e", "inject=copy_file_range:error=ENOSYS"}, true, "pwrite64", ""};

// Shown in the names of the tests.
void PrintTo(const copy_path* path, std::ostream* out) { *out << path->name; }

// Each test runs once on each path, as two tests that can run side by side.
class RespatchFaults : public ::testing::TestWithParam<const copy_path*> {
protected:
    faults::tally counts;
    const copy_path& path = *GetParam();

    void print_tally(const std::string& what) { faults::print_tally("respatch, " + what + ", " + path.name, counts); }

    // A new unpatched folder, and the command that patches it.
    faults::command unpatched(const testkit::temp_dir& folder)
    {
        make_unpatched(folder.path());
        return {respatch(), {}, folder.path(), path.strace_options, {}};
    }

    // Checks the folder after a run with a fault, and after the next run.
    void check(const testkit::temp_dir& folder, const testkit::run_result& r, const std::string& context)
    {
        auto problems = check_stop(folder.path(), r);
        if (problems.empty())
            problems = check_next_run(respatch(), folder.path());
        if (r.crashed && r.status != 128 + 9)
            problems.push_back("ended by signal " + std::to_string(r.status - 128));
        counts.record(context, problems);
    }

    // The calls of a clean run, which must patch correctly.
    std::vector<faults::syscall_site> clean_calls()
    {
        testkit::temp_dir folder(faults::work_parent());
        faults::traced_run clean = faults::run_traced(unpatched(folder));
        EXPECT_EQ(clean.result.status, 0) << path.name << clean.result.out;
        EXPECT_TRUE(testkit::read_file(folder / "ui.res") == patched()) << path.name;
        bool copied = false;
        for (const auto& call : clean.calls) {
            copied = copied || call.name == path.copy_call;
            EXPECT_NE(call.name, path.no_call) << path.name << ": " << call.line;
        }
        EXPECT_TRUE(copied) << path.name << " made no " << path.copy_call;
        return clean.calls;
    }

    // Whether a fault can be injected at `call`: on the buffered path every
    // kernel copy already fails.
    bool injectable(const faults::syscall_site& call) const
    {
        return !(path.kernel_refuses && call.name == "copy_file_range");
    }
};

TEST_P(RespatchFaults, EveryCallFailsOrIsKilled)
{
    for (const auto& call : clean_calls()) {
        if (!injectable(call))
            continue;
        for (const std::string& action : faults::actions_for(call.name)) {
            testkit::temp_dir folder(faults::work_parent());
            std::vector<faults::fault> injected = {{call, action}};
            auto r = faults::run_with_faults(unpatched(folder), injected);
            check(folder, r, std::string(path.name) + ", " + faults::describe(injected));
        }
    }
    print_tally("one fault at each call");
}

// A failure that sends the run down the restore path, then a failure or a
// kill at each call of the restore: for each way the restore can go (only
// the length to undo, or bytes too), after the first failure that leads
// there.
TEST_P(RespatchFaults, ASecondFaultDuringTheRestore)
{
    std::set<std::vector<std::string>> restores;
    for (const auto& call : clean_calls()) {
        if (!injectable(call))
            continue;
        testkit::temp_dir probe(faults::work_parent());
        const std::vector<faults::fault> first = {{call, "error=EIO"}};
        faults::traced_run faulted = faults::run_traced(unpatched(probe), first);
        if (faulted.result.out.find("restored") == std::string::npos)
            continue;
        std::vector<std::string> restore_calls;
        for (std::size_t i = faulted.injected_at + 1; i < faulted.calls.size(); ++i)
            restore_calls.push_back(faulted.calls[i].name);
        if (!restores.insert(restore_calls).second)
            continue;
        for (std::size_t i = faulted.injected_at + 1; i < faulted.calls.size(); ++i) {
            const auto& later = faulted.calls[i];
            if (!injectable(later))
                continue;
            for (const char* action : {"error=EIO", "signal=SIGKILL"}) {
                // strace takes one kind of fault per call name.
                if (later.name == call.name && std::string(action) != "error=EIO")
                    continue;
                testkit::temp_dir folder(faults::work_parent());
                std::vector<faults::fault> injected = {first[0], {later, action}};
                auto r = faults::run_with_faults(unpatched(folder), injected);
                check(folder, r, std::string(path.name) + ", " + faults::describe(injected));
            }
        }
    }
    EXPECT_GE(restores.size(), 2u) << "a restore of the length alone and one of bytes too";
    print_tally("a second fault during the restore");
}

TEST_P(RespatchFaults, FileSizeLimitsAtEverySliceBoundary)
{
    // Where a slice of the new archive starts or the archive ends, and the
    // byte either side; the backup's end is the unpatched size.
    std::vector<std::uint64_t> limits;
    for (std::uint64_t boundary : {3'512u, 6'931'506u, 6'990'946u, 7'109'034u, 7'122'238u, 7'133'234u, 7'176'994u})
        limits.insert(limits.end(), {boundary - 1, boundary, boundary + 1});
    for (std::uint64_t limit : limits) {
        testkit::temp_dir folder(faults::work_parent());
        faults::command cmd = unpatched(folder);
        cmd.options.file_size_limit = limit;
        auto r = faults::run_with_faults(cmd, {});
        const std::string context = std::string(path.name) + ", file size limit " + std::to_string(limit);
        EXPECT_FALSE(r.crashed) << context;
        // Up to the unpatched size the backup fails, below the patched size
        // the new archive's length, from there on nothing.
        const std::string expected = limit < ARCHIVE_SIZE ? "cannot write \"ui.bak\" (File too large), aborted!\n"
                                     : limit < PATCHED_SIZE
                                         ? "cannot write \"ui.res\" (File too large), ui.res restored from "
                                           "ui.bak, aborted!\n"
                                         : "";
        EXPECT_EQ(r.out, expected) << context;
        check(folder, r, context);
    }
    print_tally("file size limits");
}

INSTANTIATE_TEST_SUITE_P(CopyPaths, RespatchFaults, ::testing::Values(&KERNEL, &BUFFERED),
                         [](const auto& info) { return std::string(info.param->kernel_refuses ? "buffered" : "kernel"); });

} // namespace
