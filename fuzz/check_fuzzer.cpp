// Any bytes, twice over: as a definition text, the checker must find an
// error exactly when rigsmith fails, one of them on the line that rigsmith's
// message names; as a record behind a valid header, its dump must draw only
// warnings about its values (implausible, out-of-range), and none at all
// when they are plausible (inside the key table's ranges) and finite.
#include <algorithm>
#include <string_view>
#include <vector>

#include "check.h"
#include "check_oracles.h"
#include "dump.h"
#include "round_trip.h"

namespace {

void check_text(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    testkit::rigsmith_outcome expected = testkit::outcome_of(text);
    // The oracle follows rigsmith's steps; the real compile, reading
    // through a stream, must agree with it.
    car_record record;
    if (compile_text(data, size, record) == expected.fails)
        __builtin_trap();
    check_options options;
    options.all_notes = size % 2 == 1;
    check_result found = check_definition(text, options);
    for (const diagnostic& d : found)
        if (d.line < 1 || d.column < 1 || d.end_line != d.line || d.end_column < d.column)
            __builtin_trap();
    testkit::error_verdict errors = testkit::errors_in(found, expected.line);
    if (errors.any != expected.fails || (expected.fails && !errors.on_line))
        __builtin_trap();
}

void check_dump(const std::uint8_t* data, std::size_t size)
{
    std::array<unsigned char, CAR_FILE_SIZE> file{};
    encode_header(std::span(file).first<HEADER_SIZE>());
    std::copy_n(data, std::min(size, RECORD_SIZE), file.begin() + HEADER_SIZE);
    car_record record;
    std::string text;
    std::string problem;
    if (!decode_car_file(file, record) || !dump_definition(record, text, problem))
        return; // not reproducible by any text: rigdump refuses it
    check_result found = check_definition(text, {});
    if (!testkit::wrong_in_dump_check(record, found).empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check_text(data, size);
    check_dump(data, size);
    return 0;
}
