// Starting a program and collecting what it did: the harness's one
// platform-specific file.
#include "testkit.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The environment `current` (NAME=VALUE entries) with run_options::
// environment's `changes` made to it. A name is found from the second
// character on: Windows keeps entries such as "=C:=C:\\" of its own.
template <class String>
std::vector<String> changed_environment(std::vector<String> current, const std::vector<String>& changes)
{
    auto name = [](const String& entry) { return entry.substr(0, entry.find('=', 1)); };
    for (const String& change : changes) {
        std::erase_if(current, [&](const String& entry) { return name(entry) == name(change); });
        if (change.find('=', 1) != String::npos)
            current.push_back(change);
    }
    return current;
}

} // namespace

#ifdef _WIN32

#include <windows.h>

namespace testkit {

namespace {

// Quotes one argument by the rules the C runtime uses to split a command line.
std::wstring quoted(const std::wstring& arg)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE inheritable_file(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path.string());
    return h;
}

} // namespace

run_result run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const run_options& options)
{
    temp_dir capture;
    std::wstring command = quoted(program.wstring());
    for (const std::string& arg : args)
        command += L" " + (options.verbatim_arguments ? std::filesystem::path(arg).wstring()
                                                       : quoted(std::filesystem::path(arg).wstring()));
    std::filesystem::path input = options.stdin_path.empty() ? std::filesystem::path(L"NUL") : options.stdin_path;
    HANDLE in = inheritable_file(input, GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable_file(capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable_file(capture / "err", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // The environment block: each entry ended by a zero, and one more zero.
    std::wstring environment;
    if (!options.environment.empty()) {
        std::vector<std::wstring> current;
        wchar_t* strings = GetEnvironmentStringsW();
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += current.back().size() + 1)
            current.emplace_back(entry);
        FreeEnvironmentStringsW(strings);
        std::vector<std::wstring> changes;
        for (const std::string& change : options.environment)
            changes.push_back(std::filesystem::path(change).wstring());
        for (const std::wstring& entry : changed_environment(current, changes))
            environment += entry + L'\0';
        environment += L'\0';
    }
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                  environment.empty() ? nullptr : environment.data(), cwd.c_str(), &startup,
                                  &process);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        throw std::runtime_error("cannot start " + program.string());
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run_result result;
    result.status = static_cast<std::int32_t>(code);
    // Unhandled exceptions end a process with an NTSTATUS error code.
    result.crashed = (code & 0xF0000000u) == 0xC0000000u;
    result.out = read_file(capture / "out");
    result.err = read_file(capture / "err");
    return result;
}

std::int64_t exit_status(std::int32_t value) { return value; }

bool supports_file_size_limit() { return false; }

bool supports_terminal() { return false; }

bool on_windows() { return true; }

} // namespace testkit

#else

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

namespace {

// Closes a descriptor when it goes.
struct descriptor {
    int fd = -1;
    ~descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens a pseudo-terminal whose output passes unchanged (no LF to CR LF):
// the side that reads what the program writes, and the program's side.
void open_terminal(descriptor& reader, descriptor& terminal)
{
    reader.fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    const char* name = nullptr;
    if (reader.fd < 0 || ::fcntl(reader.fd, F_SETFD, FD_CLOEXEC) != 0 || ::grantpt(reader.fd) != 0 ||
        ::unlockpt(reader.fd) != 0 || (name = ::ptsname(reader.fd)) == nullptr)
        throw std::runtime_error("cannot open a pseudo-terminal");
    terminal.fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios modes;
    if (terminal.fd < 0 || ::tcgetattr(terminal.fd, &modes) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (::tcsetattr(terminal.fd, TCSANOW, &modes) != 0)
        throw std::runtime_error("cannot set up a pseudo-terminal");
}

// All the program writes to its terminal, until its side is closed (the
// read then fails with EIO on Linux, or ends).
std::string read_terminal(int reader)
{
    std::string bytes;
    char block[4096];
    for (;;) {
        ssize_t got = ::read(reader, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

} // namespace

run_result run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const run_options& options)
{
    temp_dir capture;
    std::string out_path = (capture / "out").string();
    std::string err_path = (capture / "err").string();
    std::string program_path = program.string();
    std::string cwd_path = cwd.string();
    std::string in_path = options.stdin_path.empty() ? "/dev/null" : options.stdin_path;
    const std::string& out_target = options.stdout_path.empty() ? out_path : options.stdout_path;
    std::vector<char*> argv;
    argv.push_back(program_path.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    if (!options.environment.empty()) {
        std::vector<std::string> current;
        for (char** entry = environ; *entry != nullptr; ++entry)
            current.emplace_back(*entry);
        environment = changed_environment(current, options.environment);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    descriptor reader;
    descriptor terminal;
    if (options.terminal_output)
        open_terminal(reader, terminal);

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        int in = ::open(in_path.c_str(), O_RDONLY);
        int out = terminal.fd >= 0 ? terminal.fd : ::open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(cwd_path.c_str()) != 0)
            ::_exit(127);
        // The signal that a file-size limit raises at its default, even when
        // the test runner ignores it: the programs must ignore it themselves.
        ::signal(SIGXFSZ, SIG_DFL);
        if (options.file_size_limit != 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = options.file_size_limit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        if (options.time_limit_seconds != 0)
            ::alarm(options.time_limit_seconds); // outlives the exec
        ::execve(program_path.c_str(), argv.data(), options.environment.empty() ? environ : envp.data());
        ::_exit(127);
    }
    if (terminal.fd >= 0) {
        // Only the program holds its side now, so that the read ends with it.
        ::close(terminal.fd);
        terminal.fd = -1;
    }
    std::string terminal_bytes = options.terminal_output ? read_terminal(reader.fd) : std::string();
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    run_result result;
    if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    else {
        result.crashed = true;
        result.status = 128 + WTERMSIG(wait_status);
    }
    if (options.terminal_output)
        result.out = terminal_bytes;
    else if (options.stdout_path.empty())
        result.out = read_file(capture / "out");
    result.err = read_file(capture / "err");
    return result;
}

std::int64_t exit_status(std::int32_t value) { return value & 0xFF; }

bool supports_file_size_limit() { return true; }

bool supports_terminal() { return true; }

bool on_windows() { return false; }

} // namespace testkit

#endif
