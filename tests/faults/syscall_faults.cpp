// Running a program under strace: listing its calls, injecting faults.
#include "syscall_faults.h"

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

namespace faults {

namespace {

// The calls of a run that touch `folder`: strace -y prints the path of
// every descriptor and strace quotes every path name, so a call on a file
// of the folder names the folder followed by "/", ">" or a quote. The
// working folder named beside an absolute path (the dynamic loader's
// "openat(AT_FDCWD</folder>, "/lib/...")") does not count.
bool mentions(std::string line, const std::string& folder)
{
    const std::string beside_absolute = "AT_FDCWD<" + folder + ">, \"/";
    if (std::size_t at = line.find(beside_absolute); at != std::string::npos)
        line.erase(at, beside_absolute.size() - 4);
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + 1)) {
        char next = at + folder.size() < line.size() ? line[at + folder.size()] : '\0';
        if (next == '/' || next == '>' || next == '"')
            return true;
    }
    return false;
}

std::vector<syscall_site> parse_trace(const std::string& text, const std::string& folder)
{
    std::vector<syscall_site> calls;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::size_t paren = line.find('(');
        if (paren == 0 || paren == std::string::npos)
            continue;
        std::string name = line.substr(0, paren);
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            continue; // "--- SIGXFSZ ---", "+++ exited +++"
        int occurrence = ++seen[name];
        if (mentions(line, folder))
            calls.push_back({name, occurrence, line});
    }
    return calls;
}

// strace's options for `faults`. strace takes one injection per call name,
// so two faults at calls of one name become one range ("when=3..7+4").
std::vector<std::string> strace_args(const command& cmd, const std::vector<fault>& faults,
                                     const std::string& trace_path, bool list_calls)
{
    std::vector<std::string> args = {"-qq", "-o", trace_path};
    if (list_calls)
        args.push_back("-y");
    args.insert(args.end(), cmd.strace_options.begin(), cmd.strace_options.end());
    std::map<std::string, std::vector<const fault*>> by_name;
    for (const fault& f : faults)
        by_name[f.site.name].push_back(&f);
    for (auto& [name, group] : by_name) {
        const fault& first = *group.front();
        std::string when = std::to_string(first.site.occurrence);
        if (group.size() == 2) {
            const fault& second = *group.back();
            int step = second.site.occurrence - first.site.occurrence;
            if (step <= 0 || second.action != first.action)
                throw std::logic_error("two faults at one call name must be in order and alike");
            when += ".." + std::to_string(second.site.occurrence) + "+" + std::to_string(step);
        } else if (group.size() > 2) {
            throw std::logic_error("at most two faults at one call name");
        }
        args.push_back("-e");
        args.push_back("inject=" + name + ":" + first.action + ":when=" + when);
    }
    args.push_back("--");
    // A file-size limit for the program alone, not for strace writing its
    // listing (util-linux's prlimit, run under strace too: its calls touch
    // no file of the folder).
    if (cmd.options.file_size_limit != 0)
        args.insert(args.end(), {"prlimit", "--fsize=" + std::to_string(cmd.options.file_size_limit), "--"});
    args.push_back(cmd.program.string());
    args.insert(args.end(), cmd.args.begin(), cmd.args.end());
    return args;
}

// The options for strace itself: the file-size limit is the program's.
testkit::run_options unlimited(const command& cmd)
{
    testkit::run_options options = cmd.options;
    options.file_size_limit = 0;
    return options;
}

} // namespace

std::vector<std::string> actions_for(const std::string& call_name)
{
    static const std::set<std::string> allocating = {"openat", "write", "pwrite64", "copy_file_range", "ftruncate",
                                                     "fsync", "close"};
    static const std::set<std::string> waiting = {"openat", "read", "pread64", "write", "pwrite64",
                                                  "copy_file_range", "fsync", "close"};
    std::vector<std::string> actions = {"error=EIO", "signal=SIGKILL"};
    if (allocating.count(call_name) != 0)
        actions.push_back("error=ENOSPC");
    if (waiting.count(call_name) != 0)
        actions.push_back("error=EINTR");
    return actions;
}

std::filesystem::path work_parent()
{
    // Two tests at a time hold a few folders of 15 MB each; containers
    // often give /dev/shm only 64 MB.
    constexpr std::uintmax_t ENOUGH_BYTES = 256u << 20;
    std::error_code unusable;
    auto space = std::filesystem::space("/dev/shm", unusable);
    if (!unusable && space.available >= ENOUGH_BYTES && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

traced_run run_traced(const command& cmd, const std::vector<fault>& faults)
{
    testkit::temp_dir scratch;
    const std::string trace_path = (scratch / "trace").string();
    traced_run run;
    run.result = testkit::run(STRACE_PROGRAM, strace_args(cmd, faults, trace_path, true), cmd.folder, unlimited(cmd));
    const std::string folder = std::filesystem::canonical(cmd.folder).string();
    run.calls = parse_trace(testkit::read_file(trace_path), folder);
    if (!faults.empty())
        for (std::size_t i = 0; i < run.calls.size() && run.injected_at < 0; ++i)
            if (run.calls[i].name == faults.front().site.name &&
                run.calls[i].occurrence == faults.front().site.occurrence)
                run.injected_at = static_cast<int>(i);
    return run;
}

testkit::run_result run_with_faults(const command& cmd, const std::vector<fault>& faults)
{
    return testkit::run(STRACE_PROGRAM, strace_args(cmd, faults, "/dev/null", false), cmd.folder, unlimited(cmd));
}

std::string describe(const std::vector<fault>& faults)
{
    std::string text;
    for (const fault& f : faults)
        text += (text.empty() ? "" : " then ") + f.site.name + " #" + std::to_string(f.site.occurrence) + " " +
                f.action + " [" + f.site.line + "]";
    return text;
}

void tally::record(const std::string& context, const std::vector<std::string>& problems)
{
    ++injected_runs;
    for (const std::string& problem : problems)
        ADD_FAILURE() << context << ": " << problem;
    invariant_failures += problems.empty() ? 0 : 1;
}

void print_tally(const std::string& what, const tally& counts)
{
    std::cout << "[ faults   ] " << what << ": " << counts.injected_runs << " injected runs, "
              << counts.invariant_failures << " invariant failures\n";
}

} // namespace faults
