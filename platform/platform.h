// The few file operations that differ between POSIX and Windows.
//
// Everything else in the tools is standard C++ and C stdio; these functions
// are the only place that knows which system it runs on. Files that are
// written are handled here at the descriptor level (an int, as both
// systems' C libraries give it), so that a program can open a file without
// truncating it, look at it, and only then change it, at explicit offsets.
// Functions that fail return false or -1 with errno saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// Sets the process up as every program of the project expects; the first
// call of each main. A write past the file-size limit then fails with
// EFBIG, reported and handled like a full disk, where by default the
// system would kill the process without a word (SIGXFSZ).
void prepare_process();

// Length in bytes of the regular file at `path`, measured through a
// read-only open (no creation, no truncation, no wait for a FIFO's writer).
// -1 when it cannot be opened or measured, or is no regular file.
std::int64_t file_length(const char* path);

// What a path names, links followed: nothing (or nothing that can be looked
// at), a regular file, a folder, or something else (a device, a FIFO).
enum class path_kind { missing, file, folder, other };
path_kind kind_of_path(const char* path);

// Where the last part of `path`, the file's own name, starts: after the
// last folder separator (on Windows a backslash, a slash, or the colon of
// a drive), or at 0.
std::size_t file_name_start(std::string_view path);

// How open_file opens a file. None of them truncates it; the ones that
// create make a missing file, empty.
enum class file_access {
    read,
    read_write,
    write_create,
    read_write_create,
};

// Opens `path` without waiting for the other end of a FIFO or device (a
// FIFO with no writer opens at once, one with no reader fails); later reads
// and writes wait as usual. `created` is true when this call made the file:
// it is then a new, empty, regular file, no other file under another name.
// -1 when the file cannot be opened.
int open_file(const char* path, file_access access, bool& created);

// The descriptor under an open stdio stream.
int stream_descriptor(std::FILE* stream);

// Closes a descriptor. A close reports no error worth acting on once
// check_written or sync_file has answered for the data, and the descriptor
// is gone whatever it returns; so the result is not examined.
void close_file(int fd);

struct file_status {
    bool regular = false;    // a regular file: not a folder, FIFO or device
    std::int64_t size = 0;   // its length in bytes
    bool identified = false; // device and index below are known
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};

// Type, length and identity of an open file. On Windows, what is not a
// file on a disk (a console, a pipe, NUL) has no identity; elsewhere every
// open file has one.
bool get_file_status(int fd, file_status& status);

// True when both are known to be one file, also under two names or through
// a link.
bool same_file(const file_status& a, const file_status& b);

// Reads up to `length` bytes at `offset`; fewer only where the file ends.
// The number read, or -1.
std::int64_t read_at(int fd, void* buffer, std::size_t length, std::int64_t offset);

// Writes all `length` bytes at `offset`, or at the file's current position
// (write_all, for files with no offsets such as pipes and consoles).
bool write_at(int fd, const void* buffer, std::size_t length, std::int64_t offset);
bool write_all(int fd, const void* buffer, std::size_t length);

// Removes the file that `path` names (the file a link points to, not the
// link) when it is still the file `identity` describes, so that nothing
// made meanwhile under that name is lost. The file must be closed first on
// Windows. False when it was not removed.
bool remove_same_file(const char* path, const file_status& identity);

// How replace_file ended.
enum class replace_outcome {
    replaced,   // the file holds the new bytes, on the disk
    unchanged,  // it holds the old bytes; errno says why
    not_durable // it holds the new bytes, but the rename may not survive a power loss; errno says why
};

// Gives the regular file at `path` the contents `bytes` in one step, so
// that it holds the old bytes or the new, never a mix, whatever fails or
// stops: writes them to a new file beside it, flushes that, and renames it
// over the old one, then makes the rename durable. The file keeps its
// permissions (its owner too, where the process may give it), and a link
// stays a link: where `path` is one, the file it points at is replaced.
// A file the process may not write is refused (EACCES), as a write in
// place would be; so is anything but a regular file (EINVAL). Whatever
// fails, the new file beside it is gone.
replace_outcome replace_file(const char* path, const void* bytes, std::size_t length);

// Makes the file `length` bytes long, cutting it or adding zero bytes.
bool set_file_length(int fd, std::int64_t length);

// Flushes the file's data and length to the disk.
bool sync_file(int fd);

// Asks the system to start writing `length` bytes of the file at `offset`
// to the disk now, and returns at once. A hint, not a promise: only
// sync_file makes data durable. Does nothing where there is no such call.
void start_writeback(int fd, std::int64_t offset, std::int64_t length);

// Makes the folder entry of the file at `path` durable, so that a file just
// created there survives a power loss: the folder that really holds it,
// when `path` is a link into another folder. True where the system needs
// no such step.
bool sync_parent_folder(const char* path);

// Copies up to `length` bytes from `from` at `from_offset` to `to` at
// `to_offset` inside the kernel, without passing them through the process
// (and sharing blocks where the file system can). The number copied, 0
// where `from` ends, or -1: where the kernel cannot (Windows, an older
// kernel, two file systems), errno is ENOSYS, EXDEV, EOPNOTSUPP or EINVAL,
// and the caller copies through a buffer.
std::int64_t copy_in_kernel(int from, std::int64_t from_offset, int to, std::int64_t to_offset,
                            std::int64_t length);

// Asks for the errors that a file system keeps back until a file is closed
// (a network file system may report a failed write only then), while `fd`
// stays open so that the caller can still repair the file: it closes a
// duplicate of `fd`. True when nothing was reported.
bool check_written(int fd);

// Gives the `size` bytes of writable memory at `start` their pages now, in
// one call, rather than at one page fault each when they are first written;
// their contents do not change. Only a hint: where the system has no such
// call (Windows, a Linux kernel before 5.14) the pages come as before.
void prefault_memory(void* start, std::size_t size);

// errno after a call that failed, or EIO where the library set none, so
// that a failure is never explained as "Success".
int failure_errno();

// Flushes standard output and standard error; false when anything written
// to either was lost (a full disk behind a redirection, a closed pipe), so
// that a run whose output vanished does not end as a success.
bool console_ok();

// True when `stream` goes to a terminal that shows colour written as ANSI
// escape sequences. On Windows, a console that is in its virtual terminal
// mode already, as Windows Terminal's are; the mode is not switched on here,
// as a console can take it and still show the escapes as text (Wine's). A
// file and a pipe are false. On POSIX, a terminal that names itself "dumb"
// in TERM, or not at all, is false, as compilers take it.
bool terminal_shows_colour(std::FILE* stream);

// For colour that was asked for whatever the terminal: a Windows console
// behind `stream` is switched to its virtual terminal mode where it can be,
// so that the escapes colour what they can, and stays so after the program
// ends, as shells leave it. Nothing to do on POSIX.
void allow_colour(std::FILE* stream);

// Makes an already open stream, such as standard input, pass its bytes
// unchanged: Windows opens the standard streams in text mode, which would
// turn CR LF into LF and stop at a 0x1A byte. Nothing to do on POSIX.
void binary_mode(std::FILE* stream);

// True when the process is alone on its console: Windows gave it a console
// of its own, as Explorer does for a program started by a double click or
// by files dropped on it, and closes that window as soon as it ends. False
// on a console shared with the shell it was started from, without a
// console, and on POSIX, where a terminal stays open.
bool console_of_its_own();

// Waits until a key is pressed on the process's console (its keyboard, also
// when standard input is redirected); returns at once without a console.
void wait_for_key();
