#include "round_trip.h"

#include <cstdlib>

#include "compile.h"
#include "dump.h"
#include "line_store.h"

namespace {

std::FILE* sink()
{
    static std::FILE* null_stream = std::fopen("/dev/null", "w");
    return null_stream;
}

} // namespace

bool compile_text(const std::uint8_t* data, std::size_t size, car_record& record)
{
    static line_store store;
    static const std::uint8_t empty[1] = {0};
    // fmemopen wants a buffer even for no bytes.
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(size != 0 ? data : empty), size, "rb");
    if (in == nullptr)
        std::abort();
    bool read = read_definition_lines(in, "fuzz.txt", store, sink());
    std::fclose(in);
    return read && compile_lines(store, record, sink());
}

void check_round_trip(const car_record& record, bool may_hold_unreproducible)
{
    std::string text;
    std::string problem;
    if (!dump_definition(record, text, problem)) {
        // A tire size may be too long to write back in 31 characters; a
        // compiled record holds no NaN and no reserved data.
        if (!may_hold_unreproducible && problem.find("needs more than") == std::string::npos)
            __builtin_trap();
        return;
    }
    car_record again;
    if (!compile_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), again))
        __builtin_trap();
    std::array<unsigned char, CAR_FILE_SIZE> a;
    std::array<unsigned char, CAR_FILE_SIZE> b;
    encode_car_file(record, a);
    encode_car_file(again, b);
    if (a != b)
        __builtin_trap();
}
