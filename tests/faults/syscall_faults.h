// Fault injection for the end-to-end tests: a built program run under
// strace, once to list the system calls it makes on the files of its
// folder, then again with a failure or a kill injected at one of those
// calls (or two). The invariants are the tests' own; this file only knows
// how to list calls and how to inject at them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testkit.h"

namespace faults {

// One system call of a run, counted as strace counts for injection: the
// `occurrence`-th call of that name in the run, starting from 1.
struct syscall_site {
    std::string name;
    int occurrence = 0;
    std::string line; // as strace printed it, for messages
};

// What to do at a call: fail it with an errno name ("EIO"), or deliver a
// signal on entry ("SIGKILL").
struct fault {
    syscall_site site;
    std::string action; // "error=EIO" or "signal=SIGKILL"
};

// The faults worth injecting at a call of this name: a failure (EIO) and a
// kill at every call; a full disk where a call can allocate space; an
// interruption where a call can wait.
std::vector<std::string> actions_for(const std::string& call_name);

// Where the folders of many runs go: a memory file system where there is
// one. Thousands of runs each flush megabytes to the disk otherwise, and
// what is tested is each program's answer to a failure, which does not
// depend on the file system.
std::filesystem::path work_parent();

// How a program is started: the program and its arguments, its folder, and
// strace options added to every run (such as one failing copy_file_range
// every time, to force a fallback).
struct command {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::filesystem::path folder;
    std::vector<std::string> strace_options;
    testkit::run_options options;
};

// A traced run: what it printed and returned, and every call it made on a
// file of `folder` (a path inside it, or a descriptor open there), in
// order. `injected_at` is the index in `calls` of the first call where a
// fault was injected, or -1.
struct traced_run {
    testkit::run_result result;
    std::vector<syscall_site> calls;
    int injected_at = -1;
};

// Runs `cmd` under strace with `faults` injected, listing its calls.
traced_run run_traced(const command& cmd, const std::vector<fault>& faults = {});

// Runs `cmd` under strace with `faults` injected, without a listing.
testkit::run_result run_with_faults(const command& cmd, const std::vector<fault>& faults);

// "openat #3 (EIO)": a fault as a reader of a failure wants it.
std::string describe(const std::vector<fault>& faults);

// Totals over a test, printed at its end: they are the suite's figures.
struct tally {
    int injected_runs = 0;
    int invariant_failures = 0;

    // Counts one injected run, and each violation found after it as a
    // test failure in `context`.
    void record(const std::string& context, const std::vector<std::string>& problems);
};
void print_tally(const std::string& what, const tally& counts);

} // namespace faults
