// rigsmith: compiles a car definition text into a car file.
//
//   rigsmith <src.txt> <dest.cf>
//
// Exit status: 0 the car file was written; 1 the definition could not be
// compiled or the car file could not be written, and the destination is
// left empty; -1 nothing was compiled and the destination is untouched (the
// source cannot be opened or read, is too long, is the destination itself,
// or the destination cannot be opened); -2 usage.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "car_file.h"
#include "compile.h"
#include "line_store.h"
#include "file_handle.h"
#include "platform.h"

namespace {

// Closes the destination after a successful compile. False, with errno set,
// when any byte may not have reached the file.
bool finish_car_file(file_handle& dest, const car_record& record)
{
    bool written = write_car_file(dest.get(), record) && std::fflush(dest.get()) == 0;
    int write_errno = errno;
    bool closed = std::fclose(dest.release()) == 0;
    if (written && !closed)
        return false;
    errno = write_errno;
    return written;
}

// A car file that may be cut short must not be mistaken for a good one:
// like any failed compile, the run leaves the destination empty.
void empty_file(const char* path)
{
    if (std::FILE* f = std::fopen(path, "wb"))
        std::fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    std::int32_t status = -1;
    if (argc != 3) {
        std::fputs("Usage: rigsmith <src.txt> <dest.cf>\n", stderr);
        return -2;
    }
    const char* src_path = argv[1];
    const char* dest_path = argv[2];

    // Binary mode: the line store applies the text rules itself, so a text
    // compiles to the same bytes on every host.
    file_handle src(std::fopen(src_path, "rb"));
    if (!src) {
        std::fprintf(stderr, "Error opening \"%s\" for input\n", src_path);
        return status;
    }
    // 64 KiB, read once: static storage rather than the stack.
    static line_store store;
    if (!read_definition_lines(src.get(), src_path, store, stderr))
        return -1;
    // Opening the destination empties it; when it is the source, that would
    // destroy the definition the user is compiling.
    if (same_file(src.get(), dest_path)) {
        std::fprintf(stderr, "rigsmith: \"%s\" is the source file itself; not overwriting it\n", dest_path);
        return -1;
    }
    file_handle dest(std::fopen(dest_path, "wb"));
    if (!dest) {
        std::fprintf(stderr, "Error opening \"%s\" for output\n", dest_path);
        return status;
    }

    status = 0;
    car_record record;
    if (!compile_lines(store, record, stdout))
        status = 1;

    if (status == 0 && !finish_car_file(dest, record)) {
        std::fprintf(stderr, "rigsmith: error writing \"%s\": %s\n", dest_path, std::strerror(errno));
        empty_file(dest_path);
        status = 1;
    }
    dest.reset();
    src.reset();
    if (!console_ok() && status == 0) {
        std::fputs("rigsmith: error writing to the console\n", stderr);
        status = 1;
    }
    return status;
}
