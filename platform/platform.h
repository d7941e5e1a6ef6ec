// The few file operations that differ between POSIX and Windows.
//
// Everything else in the tools is standard C++ and C stdio; these functions
// are the only place that knows which system it runs on.
#pragma once

#include <cstdint>
#include <cstdio>

// Sets the process up as every program of the project expects; the first
// call of each main. A write past the file-size limit then fails with
// EFBIG, reported and handled like a full disk, where by default the
// system would kill the process without a word (SIGXFSZ).
void prepare_process();

// Length in bytes of the file at `path`, measured through a read-only
// low-level open (no creation, no truncation). -1 when it cannot be opened,
// with errno saying why.
std::int64_t file_length(const char* path);

// True when `path` names the file that the open stream `open` reads or
// writes, also through another spelling of the path or a link. A path that
// does not exist names no open file.
bool same_file(std::FILE* open, const char* path);

// errno after a call that failed, or EIO where the library set none, so
// that a failure is never explained as "Success".
int failure_errno();

// Finishes a stream that was written to: flushes it, to the disk as well
// when `durable`, and closes it, whatever happened before. `written` says
// whether every write before succeeded, errno then saying why not. True
// when all of it succeeded; otherwise false, with errno set to the reason
// of the first failure, which is the one worth reporting.
bool close_written(std::FILE* stream, bool written, bool durable);

// Makes the directory entries of `dir` durable, so that a file just created
// there survives a power loss. True where the system needs no such step.
bool sync_directory(const char* dir);

// Flushes standard output and standard error; false when anything written
// to either was lost (a full disk behind a redirection, a closed pipe), so
// that a run whose output vanished does not end as a success.
bool console_ok();
