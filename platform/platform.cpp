// POSIX and Windows sides of platform.h. This is the one file with
// conditional compilation; each side is complete on its own.
#include "platform.h"

#include <cerrno>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

void prepare_process() {} // no signal for a file-size limit here

std::int64_t file_length(const char* path)
{
    int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return -1;
    std::int64_t length = _filelengthi64(fd);
    _close(fd);
    return length;
}

namespace {

bool file_identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) != 0;
}

} // namespace

bool same_file(std::FILE* open, const char* path)
{
    BY_HANDLE_FILE_INFORMATION a;
    if (!file_identity(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(open))), a))
        return false;
    // No access rights asked for: this only reads the file's identity, and
    // works on a file that another program holds open.
    HANDLE other = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION b;
    bool same = file_identity(other, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(other);
    return same;
}

namespace {

bool flush_to_disk(std::FILE* stream)
{
    if (std::fflush(stream) != 0)
        return false;
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) != 0)
        return true;
    errno = EIO;
    return false;
}

} // namespace

// NTFS journals its directory entries; a flushed file keeps its name.
bool sync_directory(const char*) { return true; }

#else

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

std::int64_t file_length(const char* path)
{
    int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    off_t length = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return length;
}

bool same_file(std::FILE* open, const char* path)
{
    struct stat a;
    struct stat b;
    if (::fstat(::fileno(open), &a) != 0 || ::stat(path, &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

bool flush_to_disk(std::FILE* stream)
{
    if (std::fflush(stream) != 0)
        return false;
    return ::fsync(::fileno(stream)) == 0;
}

} // namespace

bool sync_directory(const char* dir)
{
    int fd = ::open(dir, O_RDONLY);
    if (fd < 0)
        return false;
    // Some file systems refuse fsync on a directory; they keep their
    // entries by other means, so only a real I/O error counts.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

#endif

int failure_errno() { return errno != 0 ? errno : EIO; }

bool close_written(std::FILE* stream, bool written, bool durable)
{
    int first_error = written ? 0 : failure_errno();
    errno = 0;
    if (first_error == 0 && !(durable ? flush_to_disk(stream) : std::fflush(stream) == 0))
        first_error = failure_errno();
    errno = 0;
    if (std::fclose(stream) != 0 && first_error == 0)
        first_error = failure_errno();
    errno = first_error;
    return first_error == 0;
}

bool console_ok()
{
    bool out = std::fflush(stdout) == 0 && !std::ferror(stdout);
    bool err = std::fflush(stderr) == 0 && !std::ferror(stderr);
    return out && err;
}
