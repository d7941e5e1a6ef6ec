// POSIX and Windows sides of platform.h. This is the one file with
// conditional compilation; each side is complete on its own, and what both
// share is at the end.
#include "platform.h"

#include <cerrno>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

void prepare_process() {} // no signal for a file-size limit here

path_kind kind_of_path(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return path_kind::missing;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return path_kind::folder;
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? path_kind::other : path_kind::file;
}

std::size_t file_name_start(std::string_view path)
{
    std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

int open_file(const char* path, file_access access, bool& created)
{
    created = false;
    int flags = _O_BINARY | _O_NOINHERIT |
                (access == file_access::read           ? _O_RDONLY
                 : access == file_access::write_create ? _O_WRONLY
                                                       : _O_RDWR);
    bool create = access == file_access::write_create || access == file_access::read_write_create;
    int fd = _open(path, flags);
    if (fd < 0 && errno == ENOENT && create) {
        fd = _open(path, flags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) // made by someone else meanwhile
            fd = _open(path, flags | _O_CREAT, _S_IREAD | _S_IWRITE);
    }
    return fd;
}

int stream_descriptor(std::FILE* stream) { return _fileno(stream); }

void close_file(int fd) { _close(fd); }

bool get_file_status(int fd, file_status& status)
{
    status = {};
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) == 0) {
        errno = EIO;
        return false;
    }
    status.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    status.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    status.identified = true;
    status.device = info.dwVolumeSerialNumber;
    status.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}

namespace {

// _read and _write take an unsigned count.
unsigned io_count(std::size_t length) { return length > 0x40000000u ? 0x40000000u : static_cast<unsigned>(length); }

long long read_some_at(int fd, char* bytes, std::size_t length, std::int64_t offset)
{
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : _read(fd, bytes, io_count(length));
}

long long write_some_at(int fd, const char* bytes, std::size_t length, std::int64_t offset)
{
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : _write(fd, bytes, io_count(length));
}

long long write_some(int fd, const char* bytes, std::size_t length) { return _write(fd, bytes, io_count(length)); }

} // namespace

bool remove_same_file(const char* path, const file_status& identity)
{
    bool created = false;
    int fd = open_file(path, file_access::read, created);
    if (fd < 0)
        return false;
    file_status now;
    bool same = get_file_status(fd, now) && same_file(now, identity);
    _close(fd);
    return same && _unlink(path) == 0;
}

namespace {

// errno for what GetLastError says of a failed file call.
int errno_of_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

// The full path of the file itself where `path` is a link to it; the
// full path of `path` else (ReplaceFile can fail on a relative one).
std::string file_behind(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        char full[4 * MAX_PATH];
        DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
        return length > 0 && length < sizeof full ? std::string(full, length) : std::string(path);
    }
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    char target[4 * MAX_PATH];
    DWORD length = GetFinalPathNameByHandleA(handle, target, sizeof target, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    return length > 0 && length < sizeof target ? std::string(target, length) : std::string(path);
}

} // namespace

replace_outcome replace_file(const char* path, const void* bytes, std::size_t length)
{
    const std::string target = file_behind(path);
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = attributes == INVALID_FILE_ATTRIBUTES       ? errno_of_last_error()
                : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EINVAL
                                                                : EACCES;
        return replace_outcome::unchanged;
    }
    const std::string temp = target + ".rigcheck-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    int fd = _open(temp.c_str(), _O_BINARY | _O_WRONLY | _O_CREAT | _O_EXCL | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return replace_outcome::unchanged;
    bool ok = write_all(fd, bytes, length) && _commit(fd) == 0;
    ok = _close(fd) == 0 && ok;
    // ReplaceFile keeps the old file's attributes and access rights on the
    // new one, and writes the change through.
    if (ok && ReplaceFileA(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ==
                  0) {
        errno = errno_of_last_error();
        ok = false;
    }
    if (!ok) {
        int error = failure_errno();
        _unlink(temp.c_str());
        errno = error;
    }
    return ok ? replace_outcome::replaced : replace_outcome::unchanged;
}

bool set_file_length(int fd, std::int64_t length)
{
    errno_t error = _chsize_s(fd, length);
    if (error != 0)
        errno = error;
    return error == 0;
}

bool sync_file(int fd) { return _commit(fd) == 0; }

void start_writeback(int, std::int64_t, std::int64_t) {}

namespace {

constexpr DWORD VIRTUAL_TERMINAL = 0x0004; // ENABLE_VIRTUAL_TERMINAL_PROCESSING, unknown to older headers

// The console behind `stream` and its output mode; false for a file, a
// pipe or NUL.
bool console_mode(std::FILE* stream, HANDLE& handle, DWORD& mode)
{
    handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

} // namespace

bool terminal_shows_colour(std::FILE* stream)
{
    // Only the mode the console already has counts. Switching it on is no
    // proof: Wine's console accepts the mode and reads it back, then shows
    // every escape as text. Windows Terminal, and a console set up for
    // escapes, start in it.
    HANDLE handle;
    DWORD mode = 0;
    return console_mode(stream, handle, mode) && (mode & VIRTUAL_TERMINAL) != 0;
}

void allow_colour(std::FILE* stream)
{
    HANDLE handle;
    DWORD mode = 0;
    if (console_mode(stream, handle, mode) && (mode & VIRTUAL_TERMINAL) == 0)
        SetConsoleMode(handle, mode | VIRTUAL_TERMINAL); // refused before Windows 10: the escapes then show as text
}

// NTFS journals its folder entries; a flushed file keeps its name.
bool sync_parent_folder(const char*) { return true; }

std::int64_t copy_in_kernel(int, std::int64_t, int, std::int64_t, std::int64_t)
{
    errno = ENOSYS;
    return -1;
}

bool check_written(int fd)
{
    int duplicate = _dup(fd);
    return duplicate >= 0 && _close(duplicate) == 0;
}

void binary_mode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

void prefault_memory(void*, std::size_t) {}

bool console_of_its_own()
{
    // Room for two: whether anyone else is on the console is all we ask.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_key()
{
    // The console's own input, not standard input, which may be redirected.
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    INPUT_RECORD event;
    DWORD got = 0;
    while (ReadConsoleInputW(input, &event, 1, &got) && got == 1 &&
           !(event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)) {
    }
    CloseHandle(input);
}

#else

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

path_kind kind_of_path(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0)
        return path_kind::missing;
    return S_ISREG(info.st_mode) ? path_kind::file : S_ISDIR(info.st_mode) ? path_kind::folder : path_kind::other;
}

std::size_t file_name_start(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

int open_file(const char* path, file_access access, bool& created)
{
    created = false;
    // Non-blocking only while opening: a FIFO must not stall the run before
    // it can be looked at.
    int flags = O_CLOEXEC | O_NONBLOCK |
                (access == file_access::read           ? O_RDONLY
                 : access == file_access::write_create ? O_WRONLY
                                                       : O_RDWR);
    bool create = access == file_access::write_create || access == file_access::read_write_create;
    int fd = ::open(path, flags);
    if (fd < 0 && errno == ENOENT && create) {
        fd = ::open(path, flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) // a link to a missing file, or made meanwhile
            fd = ::open(path, flags | O_CREAT, 0666);
    }
    // A file just created is regular, where the flag changes nothing; and
    // failing now would leave it behind.
    if (fd < 0 || created)
        return fd;
    int mode = ::fcntl(fd, F_GETFL);
    if (mode < 0 || ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) < 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int stream_descriptor(std::FILE* stream) { return ::fileno(stream); }

void close_file(int fd) { ::close(fd); }

bool get_file_status(int fd, file_status& status)
{
    status = {};
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    status.regular = S_ISREG(info.st_mode);
    status.size = info.st_size;
    status.identified = true;
    status.device = info.st_dev;
    status.index = info.st_ino;
    return true;
}

namespace {

long long read_some_at(int fd, char* bytes, std::size_t length, std::int64_t offset)
{
    return ::pread(fd, bytes, length, static_cast<off_t>(offset));
}

long long write_some_at(int fd, const char* bytes, std::size_t length, std::int64_t offset)
{
    return ::pwrite(fd, bytes, length, static_cast<off_t>(offset));
}

long long write_some(int fd, const char* bytes, std::size_t length) { return ::write(fd, bytes, length); }

} // namespace

bool remove_same_file(const char* path, const file_status& identity)
{
    // The file itself: a link to it stays as the user made it.
    char target[PATH_MAX];
    struct stat info;
    if (::realpath(path, target) == nullptr || ::stat(target, &info) != 0)
        return false;
    file_status now;
    now.identified = true;
    now.device = info.st_dev;
    now.index = info.st_ino;
    return same_file(now, identity) && ::unlink(target) == 0;
}

replace_outcome replace_file(const char* path, const void* bytes, std::size_t length)
{
    char target[PATH_MAX];
    struct stat info;
    if (::realpath(path, target) == nullptr || ::stat(target, &info) != 0)
        return replace_outcome::unchanged;
    if (!S_ISREG(info.st_mode) || ::access(target, W_OK) != 0) {
        errno = S_ISREG(info.st_mode) ? errno : EINVAL;
        return replace_outcome::unchanged;
    }
    std::string temp = std::string(target) + ".rigcheck-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return replace_outcome::unchanged;
    // The owner first, as giving a file away clears its set-id bits; only
    // a privileged process may, and any other keeps the file as its own,
    // as an editor saving it would.
    [[maybe_unused]] int owned = ::fchown(fd, info.st_uid, info.st_gid);
    bool ok = ::fchmod(fd, info.st_mode & 07777) == 0 && write_all(fd, bytes, length) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target) == 0;
    if (!ok) {
        int error = failure_errno();
        ::unlink(temp.c_str());
        errno = error;
        return replace_outcome::unchanged;
    }
    return sync_parent_folder(target) ? replace_outcome::replaced : replace_outcome::not_durable;
}

bool set_file_length(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

bool sync_file(int fd) { return ::fsync(fd) == 0; }

void start_writeback(int fd, std::int64_t offset, std::int64_t length)
{
#ifdef __linux__
    // Its result is of no use: a failure only means the later flush does
    // all the work, as it would without the hint.
    (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)length;
#endif
}

bool terminal_shows_colour(std::FILE* stream)
{
    const char* term = std::getenv("TERM");
    return ::isatty(::fileno(stream)) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

void allow_colour(std::FILE*) {}

bool sync_parent_folder(const char* path)
{
    char folder[PATH_MAX];
    if (::realpath(path, folder) == nullptr)
        return false;
    // An absolute path without links: the folder is all before the last
    // slash, or the root.
    char* last_slash = std::strrchr(folder, '/');
    last_slash[last_slash == folder ? 1 : 0] = '\0';
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems refuse fsync on a folder; they keep their entries
    // by other means, so only a real I/O error counts.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

std::int64_t copy_in_kernel(int from, std::int64_t from_offset, int to, std::int64_t to_offset,
                            std::int64_t length)
{
#ifdef __linux__
    off_t in = static_cast<off_t>(from_offset);
    off_t out = static_cast<off_t>(to_offset);
    return ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length), 0);
#else
    (void)from, (void)from_offset, (void)to, (void)to_offset, (void)length;
    errno = ENOSYS;
    return -1;
#endif
}

bool check_written(int fd)
{
    int duplicate = ::dup(fd);
    return duplicate >= 0 && ::close(duplicate) == 0;
}

void binary_mode(std::FILE*) {}

bool console_of_its_own() { return false; } // a terminal stays open after a program ends

void wait_for_key() {}

void prefault_memory(void* start, std::size_t size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // madvise takes whole pages from a page boundary; the pages around the
    // range are the process's own writable memory too, and gain nothing but
    // their page now. A refusal (an older kernel) changes nothing.
    auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    auto end = reinterpret_cast<std::uintptr_t>(start) + size;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start, (void)size;
#endif
}

#endif

namespace {

// Repeats a read or write that may move fewer bytes than asked (after a
// signal, on a pipe, at a full disk's last bytes) until all have moved,
// the file has ended (a read of 0 bytes) or a call fails. The number moved,
// or -1.
template <class Transfer>
std::int64_t transfer(std::size_t length, Transfer once)
{
    std::size_t done = 0;
    while (done < length) {
        errno = 0;
        long long moved = once(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return -1;
        if (moved == 0)
            break;
        done += static_cast<std::size_t>(moved);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace

std::int64_t read_at(int fd, void* buffer, std::size_t length, std::int64_t offset)
{
    char* bytes = static_cast<char*>(buffer);
    return transfer(length, [&](std::size_t done) {
        return read_some_at(fd, bytes + done, length - done, offset + static_cast<std::int64_t>(done));
    });
}

bool write_at(int fd, const void* buffer, std::size_t length, std::int64_t offset)
{
    const char* bytes = static_cast<const char*>(buffer);
    return transfer(length, [&](std::size_t done) {
               return write_some_at(fd, bytes + done, length - done, offset + static_cast<std::int64_t>(done));
           }) == static_cast<std::int64_t>(length);
}

bool write_all(int fd, const void* buffer, std::size_t length)
{
    const char* bytes = static_cast<const char*>(buffer);
    return transfer(length, [&](std::size_t done) { return write_some(fd, bytes + done, length - done); }) ==
           static_cast<std::int64_t>(length);
}

std::int64_t file_length(const char* path)
{
    bool created = false;
    int fd = open_file(path, file_access::read, created);
    if (fd < 0)
        return -1;
    file_status status;
    bool measured = get_file_status(fd, status) && status.regular;
    close_file(fd);
    return measured ? status.size : -1;
}

bool same_file(const file_status& a, const file_status& b)
{
    return a.identified && b.identified && a.device == b.device && a.index == b.index;
}

int failure_errno() { return errno != 0 ? errno : EIO; }

bool console_ok()
{
    bool out = std::fflush(stdout) == 0 && !std::ferror(stdout);
    bool err = std::fflush(stderr) == 0 && !std::ferror(stderr);
    return out && err;
}
