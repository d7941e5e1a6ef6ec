// rigdump: prints a car file as a definition text that rigsmith compiles
// back to the same bytes.
//
//   rigdump <car.cf>
//   rigdump --help | --version
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "car_file.h"
#include "dump.h"
#include "file_handle.h"
#include "platform.h"

namespace {

// The exit statuses, as callers and scripts know them.
constexpr int PRINTED = 0;
// The file cannot be read, is no car file or holds what no definition can
// produce (nothing is printed then), or the text could not be written.
constexpr int FAILED = 1;
constexpr int USAGE = 2;

constexpr const char* HELP =
    "Usage: rigdump <car.cf>\n"
    "Print the car file car.cf on standard output as a car definition text\n"
    "that rigsmith compiles back to the same bytes.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "A car file whose name starts with -- is given as ./--name.\n"
    "Exit status: 0 printed, 1 refused or not readable, 2 usage.\n";

// Help and version go to standard output, where a reader pipes them; a
// console that lost them makes the run a failure like any other output.
int print_info(const char* text)
{
    errno = 0;
    std::fputs(text, stdout);
    if (!console_ok()) {
        std::fprintf(stderr, "rigdump: error writing to standard output: %s\n", std::strerror(failure_errno()));
        return FAILED;
    }
    return PRINTED;
}

int refuse(const char* path, const char* why)
{
    std::fprintf(stderr, "rigdump: \"%s\": %s\n", path, why);
    return FAILED;
}

} // namespace

int main(int argc, char** argv)
{
    prepare_process();
    if (argc != 2) {
        std::fputs("Usage: rigdump <car.cf>\n", stderr);
        return USAGE;
    }
    const char* path = argv[1];
    if (std::strcmp(path, "--help") == 0)
        return print_info(HELP);
    if (std::strcmp(path, "--version") == 0)
        return print_info("rigdump (carmod-tools) " CARMOD_VERSION "\n");
    std::array<unsigned char, CAR_FILE_SIZE + 1> bytes;
    std::size_t size = 0;
    {
        file_handle in(std::fopen(path, "rb"));
        if (!in)
            return refuse(path, std::strerror(failure_errno()));
        // One byte more than a car file has tells a longer file apart.
        errno = 0;
        size = std::fread(bytes.data(), 1, bytes.size(), in.get());
        if (std::ferror(in.get()))
            return refuse(path, std::strerror(failure_errno()));
    }
    std::string text;
    std::string problem;
    if (!dump_car_file(std::span<const unsigned char>(bytes.data(), size), text, problem))
        return refuse(path, problem.c_str());
    // The console is checked too: a text that went nowhere is no success.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || !console_ok()) {
        std::fprintf(stderr, "rigdump: error writing the definition: %s\n", std::strerror(failure_errno()));
        return FAILED;
    }
    return PRINTED;
}
