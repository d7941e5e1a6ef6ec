// What must hold in a respatch folder whatever happened to the run: the
// unpatched archive survives, "ui.res" has the unpatched size only when it
// is the unpatched archive, every stop is one documented message with its
// status, and the next run patches or refuses. Shared by the fault and
// the odd-file tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "respatch_oracle.h"
#include "testkit.h"

namespace respatch_invariants {

using testkit::ARCHIVE_SIZE;
using testkit::PATCH_USED;
using testkit::PATCHED_SIZE;

// The inputs of every test folder, and what a patch makes of them.
const std::string& original();
const std::string& patch();
const std::string& patched();

// Fills `folder` with the unpatched archive and the patch.
void make_unpatched(const std::filesystem::path& folder);

// The violations found in `folder` after a run that ended with `r` (empty
// when all holds). A run killed by a signal has no message to check.
std::vector<std::string> check_stop(const std::filesystem::path& folder, const testkit::run_result& r);

// Runs respatch in `folder` as a user would after a failure, and checks
// that it either patches correctly or refuses, with the original still in
// "ui.bak". The violations found.
std::vector<std::string> check_next_run(const std::filesystem::path& program, const std::filesystem::path& folder);

// The program under test.
std::filesystem::path respatch();

} // namespace respatch_invariants
