// The power-loss mode: every state a power loss could leave at each point
// of a run (power_loss.h), checked against what each program promises.
// respatch: at least one file holds the whole original archive; after a
// run that reported its outcome, the disk holds that outcome; and the
// next run, on any state, never destroys the last copy. rigsmith: a
// definition text never changes, and a car file stays as it was until the
// run starts writing the new one (it is not flushed after that, so a power
// loss then may leave it empty or written in part). rigcheck --fix: the
// text is always as it was or wholly fixed, and fixed once reported so.
#include <set>

#include <iostream>
#include <optional>

#include <gtest/gtest.h>

#include "power_loss.h"
#include "respatch_invariants.h"
#include "syscall_faults.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// No crash point of these runs comes near this; one that does means the
// run grew steps that need a look, not a longer test.
constexpr std::size_t MAX_STATES_AT_A_POINT = 3 * 3 * 3 * 3 * 3 * 3 * 3;

std::string describe(const power_loss::recording& run, const power_loss::crash_state& state)
{
    std::string where = state.steps_done == 0 ? "before the first change"
                                              : "after " + run.steps[state.steps_done - 1].call;
    return where + ", unflushed changes " + (state.choices.empty() ? "none" : state.choices);
}

// How the next respatch run sees a file: whether it is there, its length,
// and whether it is the original or the patched archive. Runs that see
// the same of every file must end alike, since whatever else a file holds
// is bytes no run may take for an archive; the next run is tried once for
// each such view, not once for each of a thousand arrangements of garbage.
std::string seen_by_next_run(const power_loss::crash_state& state)
{
    using namespace respatch_invariants;
    std::string view;
    for (const char* name : {"ui.res", "ui.bak", "dashmod.bin"}) {
        const std::string* bytes = state.file(name);
        view += bytes == nullptr ? "-"
                                 : std::to_string(bytes->size()) + (*bytes == original() ? "o" : "") +
                                       (*bytes == patched() ? "p" : "") + (*bytes == patch() ? "d" : "");
        view += ' ';
    }
    return view;
}

// The figures of a scenario: every state is one recorded in the tally.
void print_states(const std::string& what, const faults::tally& counts, std::size_t next_runs)
{
    std::cout << "[ power    ] " << what << ": " << counts.injected_runs << " states"
              << (next_runs ? ", " + std::to_string(next_runs) + " next runs" : "") << ", "
              << counts.invariant_failures << " invariant failures\n";
}

struct respatch_run {
    const char* name;
    std::vector<std::string> strace_options;
    int status; // what the run reports
};
const respatch_run RESPATCH_RUNS[] = {
    {"kernel copies", {}, 0},
    {"buffered copies", {"-e", "inject=copy_file_range:error=ENOSYS"}, 0},
    // The fourth slice cannot be written: the original goes back.
    {"a failed write and the restore",
     {"-e", "inject=copy_file_range:error=ENOSYS", "-e", "inject=pwrite64:error=ENOSPC:when=4"},
     1},
};

TEST(PowerLoss, RespatchNeverLosesTheArchive)
{
    using namespace respatch_invariants;
    const std::string none;
    for (const respatch_run& scenario : RESPATCH_RUNS) {
        testkit::temp_dir recorded(faults::work_parent());
        make_unpatched(recorded.path());
        const auto run = power_loss::record({respatch(), {}, recorded.path(), scenario.strace_options, {}});
        ASSERT_EQ(run.result.status, scenario.status) << scenario.name << ": " << run.result.out;
        EXPECT_EQ(run.unmodelled, std::vector<std::string>{}) << scenario.name;

        faults::tally counts;
        testkit::temp_dir folder(faults::work_parent());
        std::set<std::string> tried;
        bool bounded = power_loss::for_each_state(run, MAX_STATES_AT_A_POINT, [&](const power_loss::crash_state& state) {
            const std::string& archive = state.file("ui.res") ? *state.file("ui.res") : none;
            const std::string& backup = state.file("ui.bak") ? *state.file("ui.bak") : none;
            std::vector<std::string> problems;
            if (!state.file("dashmod.bin") || *state.file("dashmod.bin") != patch())
                problems.push_back("dashmod.bin changed");
            if (archive != original() && backup != original())
                problems.push_back("no file holds the unpatched archive");
            if (archive.size() == ARCHIVE_SIZE && archive != original())
                problems.push_back("ui.res has the unpatched size and other bytes");
            if (state.steps_done == run.steps.size()) {
                // The run has ended and said how: the disk must agree.
                const std::string& promised = scenario.status == 0 ? patched() : original();
                if (archive != promised || backup != original())
                    problems.push_back("the outcome the run reported is not on the disk");
            }
            if (problems.empty() && tried.insert(seen_by_next_run(state)).second) {
                power_loss::put_on_disk(state, folder.path());
                problems = check_next_run(respatch(), folder.path());
            }
            counts.record(std::string(scenario.name) + ", " + describe(run, state), problems);
        });
        EXPECT_TRUE(bounded) << scenario.name << ": a crash point with more than " << MAX_STATES_AT_A_POINT
                             << " states";
        print_states(std::string("respatch, ") + scenario.name, counts, tried.size());
    }
}

const std::string DEFINITION = "mass 1500\nnum_gears 5\nftire 225/50 R16\nrtire 245/40 R17\n";
const std::string OLDER_DEFINITION = "mass 1200\nftire 205/55 R16\nrtire 205/55 R16\n";
const std::string BROKEN_DEFINITION = "mass 1500\nftire 225/50 R16\n";

std::string compiled(const std::string& text)
{
    testkit::temp_dir folder;
    testkit::write_file(folder / "car.txt", text);
    testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"car.txt", "car.cf"}, folder.path());
    return testkit::read_file(folder / "car.cf");
}

struct rigsmith_run {
    const char* name;
    std::vector<std::string> args;
    power_loss::folder_state before;
    std::string text;     // the definition the run compiles
    std::string car_file; // the file it writes
};

TEST(PowerLoss, RigsmithNeverChangesAText)
{
    const std::string older = compiled(OLDER_DEFINITION);
    const std::string car = compiled(DEFINITION);
    ASSERT_EQ(older.size(), 572u);
    ASSERT_EQ(car.size(), 572u);
    const rigsmith_run runs[] = {
        {"a new car file", {"car.txt", "car.cf"}, {{"car.txt", DEFINITION}}, "car.txt", "car.cf"},
        {"over an older car file", {"car.txt", "car.cf"}, {{"car.txt", DEFINITION}, {"car.cf", older}}, "car.txt",
         "car.cf"},
        {"a failed compile over a good car file",
         {"car.txt", "car.cf"},
         {{"car.txt", BROKEN_DEFINITION}, {"car.cf", older}},
         "car.txt",
         "car.cf"},
        {"the two paths the wrong way round",
         {"car.cf", "car.txt"},
         {{"car.txt", DEFINITION}, {"car.cf", car}},
         "car.cf",
         "car.txt"},
    };
    for (const rigsmith_run& scenario : runs) {
        testkit::temp_dir recorded(faults::work_parent());
        for (const auto& [name, bytes] : scenario.before)
            testkit::write_file(recorded / name, bytes);
        const auto run = power_loss::record(
            {testkit::program("RIGSMITH", RIGSMITH_PROGRAM), scenario.args, recorded.path(), {}, {}});
        EXPECT_EQ(run.unmodelled, std::vector<std::string>{}) << scenario.name;
        const bool written = run.result.status == 0;
        const auto found = scenario.before.find(scenario.car_file);
        const std::optional<std::string> before =
            found == scenario.before.end() ? std::nullopt : std::optional<std::string>(found->second);
        const std::string expected = written ? car : before.value_or("");
        // The step from which the car file is being written.
        std::size_t writing = run.steps.size() + 1;
        for (std::size_t i = 0; i < run.steps.size() && writing > run.steps.size(); ++i)
            if (run.steps[i].what == power_loss::step::kind::change &&
                run.steps[i].change.what != power_loss::change::kind::create)
                writing = i + 1;

        faults::tally counts;
        power_loss::for_each_state(run, MAX_STATES_AT_A_POINT, [&](const power_loss::crash_state& state) {
            std::vector<std::string> problems;
            for (const auto& [name, bytes] : scenario.before)
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 &&
                    (!state.file(name) || *state.file(name) != bytes))
                    problems.push_back(name + " changed");
            const std::string* now_bytes = state.file(scenario.car_file);
            const std::optional<std::string> now =
                now_bytes ? std::optional<std::string>(*now_bytes) : std::nullopt;
            // A file the run made may be there, empty, or not.
            const bool as_before = now == before || (!before && now == std::string());
            if (state.steps_done < writing && !as_before)
                problems.push_back("the car file changed before the new one was written");
            // Not flushed: whole, as before, empty, or its bytes lost.
            if (state.steps_done >= writing && !as_before && now != expected && now != std::string() &&
                now != std::string(expected.size(), '\0'))
                problems.push_back("a car file that is neither the older one nor the new one");
            counts.record(std::string(scenario.name) + ", " + describe(run, state), problems);
        });
        if (!written) {
            EXPECT_EQ(writing, run.steps.size() + 1) << scenario.name << ": a failed compile changed the car file";
        }
        print_states(std::string("rigsmith, ") + scenario.name, counts, 0);
    }
}

} // namespace

namespace {

// rigcheck --fix: the text is at every moment either as it was or wholly
// fixed, never missing, cut short or zeros; and once the run has said it
// fixed the file, the fixed text is what the disk holds.
TEST(PowerLoss, RigcheckFixNeverLosesTheText)
{
    const std::string broken = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\nredline = 7000\r\n";
    const std::string fixed = "ftire 225/50 R16\nrtire 245/40 R17\nmass 1500\nnum_gears 1\ng1 3.5\nredline 7000\r\n";
    testkit::temp_dir recorded(faults::work_parent());
    testkit::write_file(recorded / "car.txt", broken);
    const auto run = power_loss::record(
        {testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--fix", "car.txt"}, recorded.path(), {}, {}});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.unmodelled, std::vector<std::string>{});
    faults::tally counts;
    power_loss::for_each_state(run, MAX_STATES_AT_A_POINT, [&](const power_loss::crash_state& state) {
        std::vector<std::string> problems;
        const std::string* text = state.file("car.txt");
        if (text == nullptr)
            problems.push_back("the text is gone");
        else if (*text != broken && *text != fixed)
            problems.push_back("the text is neither as it was nor fixed");
        else if (state.steps_done == run.steps.size() && *text != fixed)
            problems.push_back("reported fixed, and the disk holds the old text");
        counts.record("rigcheck --fix, " + describe(run, state), problems);
    });
    print_states("rigcheck --fix", counts, 0);
}

} // namespace
