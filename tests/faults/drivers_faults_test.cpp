// rigsmith and rigdump with a failure or a kill at each of their file
// system calls. rigsmith must end as its table in docs/programs.md says (status,
// message, and the destination complete, emptied or untouched), never
// change its source, and leave the destination as it was after any
// failure or kill before it starts writing the car file; rigdump must print the whole text or fail with a
// message.
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "syscall_faults.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

const std::string DEFINITION = "mass 1500\nnum_gears 5\nftire 225/50 R16\nrtire 245/40 R17\n";
const std::string OLDER_CAR_FILE = "an older car file";

// What a row of rigsmith's table says of the destination.
enum class destination_after { written, emptied, untouched };

struct documented_message {
    int status;
    bool on_stderr;
    const char* pattern;
    destination_after after;
};

// rigsmith's table of messages, for a run `rigsmith car.txt car.cf`. A
// destination that could not be opened is untouched: not created when it
// was missing, as it was when it existed.
const documented_message RIGSMITH_MESSAGES[] = {
    {1, false, R"re(rigsmith: line \d+: can't parse [\s\S]*\n)re", destination_after::untouched},
    {1, false, R"re(rigsmith: bad [fr]tire \([\s\S]*\)\n)re", destination_after::untouched},
    {1, true, R"re(rigsmith: error writing "car\.cf": [^\n]+\n)re", destination_after::emptied},
    {255, true, R"re(Error opening "car\.txt" for input\n)re", destination_after::untouched},
    {255, true, R"re(rigsmith: error reading "car\.txt": [^\n]+\n)re", destination_after::untouched},
    {255, true, R"re(rigsmith: File car\.txt too long \(increase MAX_LINES\)\n)re", destination_after::untouched},
    {255, true, R"re(rigsmith: "car\.cf" is the source file itself; not overwriting it\n)re",
     destination_after::untouched},
    {255, true, R"re(rigsmith: cannot tell whether "car\.cf" is the source file \([^\n]+\); not overwriting it\n)re",
     destination_after::untouched},
    {255, true, R"re(Error opening "car\.cf" for output\n)re", destination_after::untouched},
};

std::optional<std::string> contents(const fs::path& path)
{
    if (!fs::exists(path))
        return std::nullopt;
    return testkit::read_file(path);
}

// The folders rigsmith is tried in: no car file yet, an older one, and a
// destination that is the source under another name.
struct rigsmith_case {
    const char* name;
    void (*prepare)(const fs::path& dir);
};
const rigsmith_case RIGSMITH_CASES[] = {
    {"new car file", [](const fs::path& d) { testkit::write_file(d / "car.txt", DEFINITION); }},
    {"older car file",
     [](const fs::path& d) {
         testkit::write_file(d / "car.txt", DEFINITION);
         testkit::write_file(d / "car.cf", OLDER_CAR_FILE);
     }},
    {"destination is the source",
     [](const fs::path& d) {
         testkit::write_file(d / "car.txt", DEFINITION);
         fs::create_hard_link(d / "car.txt", d / "car.cf");
     }},
};

// DEFINITION compiled by a run with nothing injected.
const std::string& car_file()
{
    static const std::string bytes = [] {
        testkit::temp_dir folder;
        testkit::write_file(folder / "car.txt", DEFINITION);
        testkit::run(testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"car.txt", "car.cf"}, folder.path());
        return testkit::read_file(folder / "car.cf");
    }();
    return bytes;
}

// As it was: the same bytes, or still missing. A file the run made can
// stay behind empty only when the run was stopped, or its removal failed.
bool as_it_was(const std::optional<std::string>& after, const std::optional<std::string>& before)
{
    return after == before || (!before && after == std::string());
}

// `before_write`: the fault came before the run started to write the car
// file, so the destination must be as it was whatever the outcome.
std::vector<std::string> check_rigsmith(const fs::path& dir, const testkit::run_result& r,
                                        const std::optional<std::string>& before, bool before_write)
{
    std::vector<std::string> problems;
    const auto after = contents(dir / "car.cf");
    if (contents(dir / "car.txt") != DEFINITION)
        problems.push_back("the source changed");
    if (r.crashed && r.status != 128 + 9)
        problems.push_back("ended by signal " + std::to_string(r.status - 128));
    if (before_write && (r.crashed || r.status != 0) && !as_it_was(after, before))
        problems.push_back("the destination changed before the car file was written");
    if (r.crashed) {
        // A stop: the car file is whole, empty or as it was, never cut short.
        if (after != before && after != std::string() && after != car_file())
            problems.push_back("killed with a partial car file");
        return problems;
    }
    destination_after expected = destination_after::written;
    if (r.status != 0 || !r.out.empty() || !r.err.empty()) {
        const documented_message* found = nullptr;
        for (const documented_message& m : RIGSMITH_MESSAGES)
            if (m.status == r.status && std::regex_match(m.on_stderr ? r.err : r.out, std::regex(m.pattern)) &&
                (m.on_stderr ? r.out : r.err).empty())
                found = &m;
        if (found == nullptr) {
            problems.push_back("status " + std::to_string(r.status) + " with no documented message: " + r.out + r.err);
            return problems;
        }
        expected = found->after;
    }
    if (expected == destination_after::written && after != car_file())
        problems.push_back("status 0 without the car file");
    // Emptied, where it existed; a file the run made is removed.
    if (expected == destination_after::emptied && after != std::string() && (before || after))
        problems.push_back("the destination should be empty");
    if (expected == destination_after::untouched && !as_it_was(after, before))
        problems.push_back("the destination should be untouched");
    return problems;
}

TEST(DriverFaults, RigsmithAtEveryCall)
{
    faults::tally counts;
    ASSERT_EQ(car_file().size(), 572u);
    for (const rigsmith_case& c : RIGSMITH_CASES) {
        testkit::temp_dir listing;
        c.prepare(listing.path());
        faults::command cmd{testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"car.txt", "car.cf"}, listing.path(), {},
                            {}};
        const auto calls = faults::run_traced(cmd).calls;
        // The car file is written from its emptying on (or from its one
        // write, where it was new).
        std::size_t first_write = calls.size();
        for (std::size_t i = 0; i < calls.size() && first_write == calls.size(); ++i)
            if ((calls[i].name == "ftruncate" || calls[i].name == "write") &&
                calls[i].line.find("/car.cf>") != std::string::npos)
                first_write = i;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const auto& call = calls[i];
            for (const std::string& action : faults::actions_for(call.name)) {
                testkit::temp_dir dir;
                c.prepare(dir.path());
                const auto before = contents(dir / "car.cf");
                cmd.folder = dir.path();
                const std::vector<faults::fault> injected = {{call, action}};
                auto r = faults::run_with_faults(cmd, injected);
                auto problems = check_rigsmith(dir.path(), r, before, i < first_write);
                if (std::string(c.name) == "destination is the source" && r.status == 0)
                    problems.push_back("wrote over its source");
                counts.record(std::string(c.name) + ", " + faults::describe(injected), problems);
            }
        }
    }
    faults::print_tally("rigsmith, one fault at each call", counts);
}

// A car file cut short by a file-size limit is emptied through the
// descriptor still open: a second failure anywhere after the failed write
// (but in the emptying itself) still leaves no partial car file.
TEST(DriverFaults, RigsmithEmptiesACutCarFileThroughItsDescriptor)
{
    faults::tally counts;
    auto cut_short = [](const fs::path& dir) {
        testkit::write_file(dir / "car.txt", DEFINITION);
        testkit::write_file(dir / "car.cf", OLDER_CAR_FILE);
        testkit::run_options limited;
        limited.file_size_limit = 100;
        return faults::command{testkit::program("RIGSMITH", RIGSMITH_PROGRAM), {"car.txt", "car.cf"}, dir, {},
                               limited};
    };
    testkit::temp_dir listing;
    faults::traced_run cut = faults::run_traced(cut_short(listing.path()));
    ASSERT_EQ(cut.result.err, "rigsmith: error writing \"car.cf\": File too large\n");
    ASSERT_EQ(testkit::read_file(listing / "car.cf"), "");
    std::size_t failed_write = 0;
    while (failed_write < cut.calls.size() && cut.calls[failed_write].name != "write")
        ++failed_write;
    for (std::size_t i = failed_write + 1; i < cut.calls.size(); ++i) {
        const auto& call = cut.calls[i];
        EXPECT_NE(call.name, "openat") << "the destination was opened again: " << call.line;
        testkit::temp_dir dir;
        const std::vector<faults::fault> injected = {{call, "error=EIO"}};
        auto r = faults::run_with_faults(cut_short(dir.path()), injected);
        const std::string left = testkit::read_file(dir / "car.cf");
        bool emptying_failed = call.name == "ftruncate";
        std::vector<std::string> problems;
        if (r.status != 1 || (left != "" && !emptying_failed) || testkit::read_file(dir / "car.txt") != DEFINITION)
            problems.push_back("status " + std::to_string(r.status) + ", " + std::to_string(left.size()) +
                               " bytes left");
        counts.record(faults::describe(injected), problems);
    }
    faults::print_tally("rigsmith, a car file cut short and a second fault", counts);
}

TEST(DriverFaults, RigdumpAtEveryCall)
{
    faults::tally counts;
    ASSERT_EQ(car_file().size(), 572u);
    auto in_folder = [&](const fs::path& dir) {
        testkit::write_file(dir / "car.cf", car_file());
        // Standard output goes into the folder, so that its writes are
        // among the calls that fail.
        testkit::run_options options;
        options.stdout_path = (dir / "text.txt").string();
        return faults::command{testkit::program("RIGDUMP", RIGDUMP_PROGRAM), {"car.cf"}, dir, {}, options};
    };
    testkit::temp_dir listing;
    faults::traced_run clean = faults::run_traced(in_folder(listing.path()));
    ASSERT_EQ(clean.result.status, 0);
    const std::string text = testkit::read_file(listing / "text.txt");
    ASSERT_NE(text, "");
    for (const auto& call : clean.calls) {
        for (const std::string& action : faults::actions_for(call.name)) {
            testkit::temp_dir dir;
            const std::vector<faults::fault> injected = {{call, action}};
            auto r = faults::run_with_faults(in_folder(dir.path()), injected);
            std::vector<std::string> problems;
            if (testkit::read_file(dir / "car.cf") != car_file())
                problems.push_back("the car file changed");
            if (r.crashed && r.status != 128 + 9)
                problems.push_back("ended by signal " + std::to_string(r.status - 128));
            if (!r.crashed && r.status == 0 && (testkit::read_file(dir / "text.txt") != text || !r.err.empty()))
                problems.push_back("status 0 without the whole text");
            if (!r.crashed && r.status != 0 &&
                (r.status != 1 || !std::regex_match(r.err, std::regex("rigdump: [^\n]+\n"))))
                problems.push_back("status " + std::to_string(r.status) + " without one message: " + r.err);
            counts.record(faults::describe(injected), problems);
        }
    }
    faults::print_tally("rigdump, one fault at each call", counts);
}

} // namespace
