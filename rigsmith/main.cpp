// rigsmith: compiles a car definition text into a car file.
//
//   rigsmith <src.txt> <dest.cf>
#include <array>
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
// be opened or read, is too long, is the destination itself (or whether it
// is cannot be told), or the destination cannot be opened.
constexpr std::int32_t NOT_STARTED = -1;
constexpr std::int32_t USAGE = -2;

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
    // 64 KiB, read once: static storage rather than the stack. A full store
    // writes to each of its 17 pages, and the page faults cost more than
    // the whole compile (some 10 µs each in a virtual machine); the pages
    // asked for in one call cost a fraction of that, and for a short text
    // no more than its one or two faults.
    static line_store store;
    prefault_memory(&store, sizeof store);
    if (!read_definition_lines(src.get(), src_path, store, stderr))
        return status;

    // The destination is opened without emptying it, and emptied only once
    // the two open files are known to differ: when it is the source (also
    // through a link), emptying it would destroy the definition being
    // compiled. A file the open created is new, and empty already.
    bool created = false;
    file_descriptor dest(open_file(dest_path, file_access::write_create, created));
    if (!dest) {
        std::fprintf(stderr, "Error opening \"%s\" for output\n", dest_path);
        return status;
    }
    bool dest_regular = created;
    if (!created) {
        file_status src_status;
        file_status dest_status;
        errno = 0;
        if (!get_file_status(stream_descriptor(src.get()), src_status) || !get_file_status(dest.get(), dest_status)) {
            std::fprintf(stderr, "rigsmith: cannot tell whether \"%s\" is the source file (%s); not overwriting it\n",
                         dest_path, std::strerror(failure_errno()));
            return status;
        }
        if (same_file(src_status, dest_status)) {
            std::fprintf(stderr, "rigsmith: \"%s\" is the source file itself; not overwriting it\n", dest_path);
            return status;
        }
        // Only a regular file has contents to empty (not /dev/null, a pipe).
        dest_regular = dest_status.regular;
        if (dest_regular && !set_file_length(dest.get(), 0)) {
            std::fprintf(stderr, "Error opening \"%s\" for output\n", dest_path);
            return status;
        }
    }

    status = WRITTEN;
    car_record record;
    if (!compile_lines(store, record, stdout))
        status = NOT_COMPILED;

    if (status == WRITTEN) {
        std::array<unsigned char, CAR_FILE_SIZE> bytes;
        encode_car_file(record, bytes);
        // Written straight to the descriptor: no stdio buffer is left to be
        // flushed into the file after it has been emptied below.
        errno = 0;
        if (!write_all(dest.get(), bytes.data(), bytes.size()) || !check_written(dest.get())) {
            std::fprintf(stderr, "rigsmith: error writing \"%s\": %s\n", dest_path, std::strerror(failure_errno()));
            // A car file that may be cut short must not be mistaken for a
            // good one: like any failed compile, the run leaves the
            // destination empty, through the descriptor still open (the
            // path could name another file by now, or fail to open).
            if (dest_regular)
                set_file_length(dest.get(), 0);
            status = NOT_COMPILED;
        }
    }
    dest.reset();
    src.reset();
    return status;
}
