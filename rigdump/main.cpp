// rigdump: prints a car file as a definition text that rigsmith compiles
// back to the same bytes.
//
//   rigdump <car.cf>
//
// Exit status: 0 the text was printed; 1 the file cannot be read, is no car
// file, or holds what no definition can produce (nothing is printed then);
// 2 usage.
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

int refuse(const char* path, const char* why)
{
    std::fprintf(stderr, "rigdump: \"%s\": %s\n", path, why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: rigdump <car.cf>\n", stderr);
        return 2;
    }
    const char* path = argv[1];
    std::array<unsigned char, CAR_FILE_SIZE + 1> bytes;
    std::size_t size = 0;
    {
        file_handle in(std::fopen(path, "rb"));
        if (!in)
            return refuse(path, std::strerror(errno));
        // One byte more than a car file has tells a longer file apart.
        size = std::fread(bytes.data(), 1, bytes.size(), in.get());
        if (std::ferror(in.get()))
            return refuse(path, std::strerror(errno != 0 ? errno : EIO));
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
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || !console_ok()) {
        std::fprintf(stderr, "rigdump: error writing the definition: %s\n", std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
