// rigdump: prints a car file as a definition text that rigsmith compiles
// back to the same bytes.
//
//   rigdump <car.cf>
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

int refuse(const char* path, const char* why)
{
    std::fprintf(stderr, "rigdump: \"%s\": %s\n", path, why);
    return FAILED;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: rigdump <car.cf>\n", stderr);
        return USAGE;
    }
    const char* path = argv[1];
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
    if (size != CAR_FILE_SIZE)
        return refuse(path, "not a car file (a car file has exactly 572 bytes)");
    car_record record;
    if (!decode_car_file(std::span<const unsigned char, CAR_FILE_SIZE>(bytes.data(), CAR_FILE_SIZE), record))
        return refuse(path, "not a car file (its first 20 bytes are not the car file header)");
    std::string text;
    std::string problem;
    if (!dump_definition(record, text, problem))
        return refuse(path, (problem + "; no definition text can reproduce it").c_str());
    // The console is checked too: a text that went nowhere is no success.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || !console_ok()) {
        std::fprintf(stderr, "rigdump: error writing the definition: %s\n", std::strerror(failure_errno()));
        return FAILED;
    }
    return PRINTED;
}
