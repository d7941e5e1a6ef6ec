// Starting a program and collecting what it did: the harness's one
// platform-specific file.
#include "testkit.h"

#include <stdexcept>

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
        command += L" " + quoted(std::filesystem::path(arg).wstring());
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
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.c_str(), &startup, &process);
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

bool on_windows() { return true; }

} // namespace testkit

#else

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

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

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        int in = ::open(in_path.c_str(), O_RDONLY);
        int out = ::open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
        ::execv(program_path.c_str(), argv.data());
        ::_exit(127);
    }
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
    if (options.stdout_path.empty())
        result.out = read_file(capture / "out");
    result.err = read_file(capture / "err");
    return result;
}

std::int64_t exit_status(std::int32_t value) { return value & 0xFF; }

bool supports_file_size_limit() { return true; }

bool on_windows() { return false; }

} // namespace testkit

#endif
