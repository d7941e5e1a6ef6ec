// Any record behind a valid header: decode, dump, and whatever dumps must
// compile back to the same bytes.
#include <algorithm>

#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<unsigned char, CAR_FILE_SIZE> file{};
    encode_header(std::span(file).first<HEADER_SIZE>());
    std::copy_n(data, std::min(size, RECORD_SIZE), file.begin() + HEADER_SIZE);
    car_record record;
    if (!decode_car_file(file, record))
        __builtin_trap();
    check_round_trip(record, true);
    return 0;
}
