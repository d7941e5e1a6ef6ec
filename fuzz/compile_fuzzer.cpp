// Any bytes as a definition text: read, parse, convert, encode, and a
// successful compile must survive dump and recompile unchanged.
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    car_record record;
    if (compile_text(data, size, record))
        check_round_trip(record, false);
    return 0;
}
