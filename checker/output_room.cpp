// Room at the end of a report (see output_room.h).
#include "output_room.h"

#include <algorithm>

void output_room::make(std::size_t count)
{
    close();
    std::size_t size = out.size();
    out.resize(size + std::max(count, stretch));
    at = out.data() + size;
    end = out.data() + out.size();
}

void output_room::close()
{
    if (at != nullptr)
        out.resize(static_cast<std::size_t>(at - out.data()));
    at = end = nullptr;
}
