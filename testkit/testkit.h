// Helpers for end-to-end tests: run a built program as a user would, in a
// directory of its own, and look at every byte it left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testkit {

// A fresh directory under the system's temporary directory (or under
// `parent`), removed with everything in it when the object goes.
class temp_dir {
public:
    temp_dir();
    explicit temp_dir(const std::filesystem::path& parent);
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Every regular file below `folder`, by its path relative to it, with its
// bytes: what a run must leave as it was when it refuses.
std::map<std::string, std::string> files_below(const std::filesystem::path& folder);

struct run_options {
    // Largest file the program may write, in bytes; 0 for no limit. The
    // signal that the limit raises is at its default in the child: a
    // program that does not ignore it is killed by a write past the limit.
    std::uint64_t file_size_limit = 0;
    // Seconds after which the program is killed (SIGALRM), for a program
    // that might wait forever; 0 for no limit. POSIX only.
    unsigned time_limit_seconds = 0;
    // Where standard output goes instead of being captured (a device such
    // as /dev/full, to see how the program takes a failing console).
    std::string stdout_path;
    // The file that standard input reads; empty input when not set.
    std::string stdin_path;
    // Standard output is a terminal (a pseudo-terminal that passes bytes
    // unchanged, LF staying LF), whose output is captured as a file's would
    // be. Only where supports_terminal() says so.
    bool terminal_output = false;
    // On Windows, the arguments go onto the command line as they are, as
    // Explorer passes the names of files dropped on a program: a name
    // without a space unquoted, whatever it holds. The caller quotes those
    // that need it. Elsewhere each argument is passed whole either way.
    bool verbatim_arguments = false;
    // Changes to the program's environment, which is otherwise the test's:
    // "NAME=VALUE" sets a variable, "NAME" removes it.
    std::vector<std::string> environment;
};

// The two ways standard output can fail to take what a program prints,
// each with the reason the program then gives: a full disk (/dev/full), and
// a file-size limit of `limit` bytes, below the output's length, on the
// file `path` (the limit's signal must not kill the program first). Empty
// on a system that lacks either.
struct failing_output {
    const char* name;
    run_options options;
    std::string reason;
};
std::vector<failing_output> failing_outputs(const std::filesystem::path& path, std::uint64_t limit);

struct run_result {
    // The exit status as the platform reports it (see exit_status).
    std::int64_t status = 0;
    bool crashed = false; // ended by a signal or an unhandled exception
    std::string out;
    std::string err;
};

// Runs `program` with `args` in the working directory `cwd`, standard input
// empty unless options say otherwise, and captures both output streams
// whole.
run_result run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const run_options& options = {});

// The status a parent process sees when the program returns `value` from
// main: all 32 bits on Windows, the low 8 bits on POSIX systems.
std::int64_t exit_status(std::int32_t value);

// Whether the programs under test are Windows programs.
bool on_windows();

// Whether the harness can impose run_options::file_size_limit here.
bool supports_file_size_limit();

// Whether the harness can give a program a terminal (run_options::
// terminal_output) here.
bool supports_terminal();

// Standard output and error with the platform's line ends turned into LF.
std::string plain_lines(const std::string& text);

// The program to test: the path in the environment variable
// `<name>_PROGRAM` when it is set (to test another build of the same
// program), else `built`, the path the build system gave.
std::filesystem::path program(const std::string& name, const char* built);

// The car file as its documentation gives it, written out by hand so that
// tests do not take it from the code they test: the 20 header bytes, and a
// whole car file with every word at its default (zero, but 1.0 for the four
// tire factors at file offsets 460 to 475).
extern const std::string CAR_FILE_HEADER;
std::string default_car_file();

// A committed car file and a committed text that stand for each other.
struct golden_pair {
    std::filesystem::path text;
    std::filesystem::path car;
};
// Texts with the car files they compile to (CR LF and 0x1A, number and key
// quirks, long and cut values, bytes from 128 and a zero byte): every build,
// on every system, in process and end to end, must turn each text into
// exactly its car file.
std::vector<golden_pair> golden_cars();
// Car files with the texts rigdump prints for them: every build, the
// WebAssembly one included, and the page must print exactly these texts.
std::vector<golden_pair> golden_dumps();

// Seeded, fast, reproducible bytes for large test inputs.
std::string seeded_bytes(std::size_t size, std::uint64_t seed);

} // namespace testkit
