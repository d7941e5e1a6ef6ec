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
// The definition could not be compiled: an existing destination is left
// as it was, a new one is not left behind. Or the car file could not be
// written: an existing destination is left empty.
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

    // The destination is opened without emptying it, and changed only once
    // a whole car file is ready for it: a failed compile must not cost the
    // user the file they had, which may be the last good car, or the
    // definition itself when the two paths were given the wrong way round.
    bool created = false;
    file_descriptor dest(open_file(dest_path, file_access::write_create, created));
    if (!dest) {
        std::fprintf(stderr, "Error opening \"%s\" for output\n", dest_path);
        return status;
    }
    // When it is the source (also through a link), writing it would destroy
    // the definition being compiled.
    file_status dest_status;
    if (!created) {
        file_status src_status;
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
    } else if (!get_file_status(dest.get(), dest_status)) {
        // Only the clean-up after a failure needs the new file's identity.
        dest_status = {};
    }
    // Only a regular file has contents to replace (not /dev/null, a pipe).
    const bool dest_regular = created || dest_status.regular;

    status = WRITTEN;
    car_record record;
    if (!compile_lines(store, record, stdout))
        status = NOT_COMPILED;

    if (status == WRITTEN) {
        std::array<unsigned char, CAR_FILE_SIZE> bytes;
        encode_car_file(record, bytes);
        // An older file is emptied first, so that a longer one keeps no
        // tail; then written straight to the descriptor, with no stdio
        // buffer left to be flushed into the file after a failure has
        // emptied it below.
        errno = 0;
        if ((!created && dest_regular && !set_file_length(dest.get(), 0)) || !write_all(dest.get(), bytes.data(), bytes.size()) ||
            !check_written(dest.get())) {
            std::fprintf(stderr, "rigsmith: error writing \"%s\": %s\n", dest_path, std::strerror(failure_errno()));
            // A car file that may be cut short must not be mistaken for a
            // good one: the destination is left empty, through the
            // descriptor still open (the path could name another file by
            // now, or fail to open).
            if (dest_regular)
                set_file_length(dest.get(), 0);
            status = NOT_COMPILED;
        }
    }
    dest.reset();
    src.reset();
    // A file this run made and could not fill is not left behind to be
    // taken for a car file; the name is checked to still be that file.
    if (status != WRITTEN && created)
        remove_same_file(dest_path, dest_status);
    return status;
}
