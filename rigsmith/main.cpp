// rigsmith: compiles a car definition text into a car file.
//
//   rigsmith <src.txt> <dest.cf>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "car_file.h"
#include "compile.h"
#include "file_handle.h"
#include "line_store.h"
#include "platform.h"

namespace {

// The exit statuses, as callers and scripts know them.
constexpr std::int32_t WRITTEN = 0;
// The definition could not be compiled or the car file could not be
// written; the destination is left empty.
constexpr std::int32_t NOT_COMPILED = 1;
// Nothing was compiled and the destination is untouched: the source cannot
// be opened or read, is too long, is the destination itself, or the
// destination cannot be opened.
constexpr std::int32_t NOT_STARTED = -1;
constexpr std::int32_t USAGE = -2;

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
    prepare_process();
    std::int32_t status = NOT_STARTED;
    if (argc != 3) {
        std::fputs("Usage: rigsmith <src.txt> <dest.cf>\n", stderr);
        return USAGE;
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
        return status;
    // Opening the destination empties it; when it is the source, that would
    // destroy the definition the user is compiling.
    if (same_file(src.get(), dest_path)) {
        std::fprintf(stderr, "rigsmith: \"%s\" is the source file itself; not overwriting it\n", dest_path);
        return status;
    }
    file_handle dest(std::fopen(dest_path, "wb"));
    if (!dest) {
        std::fprintf(stderr, "Error opening \"%s\" for output\n", dest_path);
        return status;
    }

    status = WRITTEN;
    car_record record;
    if (!compile_lines(store, record, stdout))
        status = NOT_COMPILED;

    if (status == WRITTEN) {
        bool written = write_car_file(dest.get(), record);
        if (!close_written(dest.release(), written, false)) {
            std::fprintf(stderr, "rigsmith: error writing \"%s\": %s\n", dest_path, std::strerror(errno));
            empty_file(dest_path);
            status = NOT_COMPILED;
        }
    }
    dest.reset();
    src.reset();
    return status;
}
