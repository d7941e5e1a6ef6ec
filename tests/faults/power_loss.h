// Power loss, in the manner of crash-consistency studies: a run's file
// system calls are recorded under strace (with the bytes of every write),
// and from them every state is built that a power loss could leave on the
// disk at each point of the run. What was flushed is kept; each later
// write, length change and new, removed or renamed folder entry is kept or
// dropped on its own (a rename whole, as file systems make it), and a write may also keep the length it gave the file with
// its bytes lost (read back as zeros). A copy made in pieces, each going
// on in both files from where the last stopped, is one write of the whole.
// The tests put each state on the disk and check their programs' promises
// on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "syscall_faults.h"

namespace power_loss {

// The files of a folder by name: what a power loss left, or what was there
// before the run.
using folder_state = std::map<std::string, std::string>;

// One change of the folder's files that a power loss can keep or drop.
struct change {
    enum class kind { create, remove, rename, set_length, write };
    kind what = kind::write;
    std::string name;        // create, remove: the entry; rename: its new name
    std::string old_name;    // rename: the name it had
    int file = -1;           // rename, set_length, write: the file, by its number in the run
    std::int64_t offset = 0; // write: where; set_length: the new length
    std::string bytes;       // write
};

// A run as a power loss sees it: the folder before it, and each step that
// changed or flushed it, in order.
struct step {
    enum class kind { change, flush_file, flush_folder };
    kind what = kind::change;
    power_loss::change change; // kind::change
    int file = -1;             // kind::flush_file
    std::string call;          // the call, shortened, for messages
};
struct recording {
    testkit::run_result result;
    std::map<std::string, int> files_before; // name -> file number
    std::vector<std::string> bytes_before;   // file number -> bytes
    std::vector<step> steps;
    std::vector<std::string> unmodelled; // calls that change files in ways not modelled
};

// Runs `cmd` under strace in its folder, whose files are `before`, and
// records what it did to them.
recording record(const faults::command& cmd);

// One state a power loss can leave: the crash point (the number of steps
// done before it) and the files, each by name. The bytes are valid during
// the visit only: states share the bytes of files they do not change, since
// each is megabytes and there are thousands of states.
struct crash_state {
    std::size_t steps_done = 0;
    std::string choices; // one letter per change not yet flushed: k(ept), d(ropped), l(ost bytes)
    std::map<std::string, const std::string*> files;

    // The bytes of `name`, or nullptr when the folder has no such file.
    const std::string* file(const std::string& name) const;
};

// Calls `visit` with every state of every crash point, from before
// the first step to after the last. Stops early and returns false when
// some point has more than `limit` states (the test must not grow without
// bound); otherwise true.
bool for_each_state(const recording& run, std::size_t limit, const std::function<void(const crash_state&)>& visit);

// Makes `folder` hold exactly the files of `state`.
void put_on_disk(const crash_state& state, const std::filesystem::path& folder);

} // namespace power_loss
