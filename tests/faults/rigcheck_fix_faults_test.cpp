// rigcheck --fix with a failure or a kill at each of its file system calls:
// the text is always either as it was or wholly fixed, never in between;
// a run that says it fixed the file has; a run that could not says so in
// one line and leaves the file as it was; and no file is left beside it
// but by a kill, or by the removal that failed.
#include <regex>

#include <gtest/gtest.h>

#include "syscall_faults.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

const std::string BROKEN = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\nredline = 7000\r\n";
const std::string FIXED = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\nredline 7000\r\n";

std::vector<std::string> names_in(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> check_fix(const fs::path& dir, const testkit::run_result& r, const std::string& fault_at)
{
    std::vector<std::string> problems;
    const std::string now = fs::exists(dir / "car.txt") ? testkit::read_file(dir / "car.txt") : "(missing)";
    if (now != BROKEN && now != FIXED)
        problems.push_back("the text is neither as it was nor fixed: " + now);
    if (r.crashed) {
        if (r.status != 128 + 9)
            problems.push_back("ended by signal " + std::to_string(r.status - 128));
        return problems;
    }
    // The new file beside the text goes, unless its removal is what failed.
    if (names_in(dir) != std::vector<std::string>{"car.txt"} && fault_at.rfind("unlink", 0) != 0)
        problems.push_back("a file left beside the text");
    static const std::regex unread(R"re(rigcheck: cannot read "car\.txt": [^\n]+\n)re");
    static const std::regex unwritten(R"re(rigcheck: cannot write the fixes to "car\.txt": [^\n]+\n)re");
    static const std::regex not_durable(
        R"re(rigcheck: the fixes are in "car\.txt", but a power loss could still undo them: [^\n]+\n)re");
    if (r.status == 0) {
        if (now != FIXED || r.out != "car.txt: applied 1 fix\n" || !r.err.empty())
            problems.push_back("status 0 without the fixed text: " + r.out + r.err);
    } else if (r.status == 2 && (std::regex_match(r.err, unread) || std::regex_match(r.err, unwritten))) {
        if (now != BROKEN)
            problems.push_back("a failure that changed the text: " + r.err);
    } else if (r.status == 2 && std::regex_match(r.err, not_durable)) {
        if (now != FIXED)
            problems.push_back("said the fixes are in, and they are not");
    } else {
        problems.push_back("status " + std::to_string(r.status) + " without one documented line: " + r.err);
    }
    return problems;
}

TEST(DriverFaults, RigcheckFixAtEveryCall)
{
    faults::tally counts;
    auto in_folder = [](const fs::path& dir) {
        testkit::write_file(dir / "car.txt", BROKEN);
        return faults::command{testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--fix", "car.txt"}, dir, {}, {}};
    };
    testkit::temp_dir listing(faults::work_parent());
    const faults::traced_run clean = faults::run_traced(in_folder(listing.path()));
    ASSERT_EQ(clean.result.status, 0) << clean.result.err;
    ASSERT_EQ(testkit::read_file(listing / "car.txt"), FIXED);
    for (const auto& call : clean.calls) {
        for (const std::string& action : faults::actions_for(call.name)) {
            testkit::temp_dir dir(faults::work_parent());
            const std::vector<faults::fault> injected = {{call, action}};
            auto r = faults::run_with_faults(in_folder(dir.path()), injected);
            counts.record(faults::describe(injected), check_fix(dir.path(), r, call.name));
        }
    }
    faults::print_tally("rigcheck --fix, one fault at each call", counts);
}

} // namespace
