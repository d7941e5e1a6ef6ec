// Room made at the end of a string for a report that is hundreds of short
// pieces: they are written through a pointer into it, rather than appended
// piece by piece, each append checking and updating the string's size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "short_copy.h"

// The room being written at the end of `out`: from `at` to `end`; none
// while both are null. Whoever writes makes room for it first (ensure).
struct output_room {
    std::string& out;
    char* at = nullptr;
    char* end = nullptr;
    // Room is made a stretch at a time for a report of many pieces: making
    // room zeroes it, and a stretch this long is still zeroed by a short
    // loop. None for a single piece, whose room is made as it is needed.
    std::size_t stretch = 1536;

    // At least `count` bytes from `at` on. Inline: it is asked before
    // every few pieces, and nearly always there is room already.
    void ensure(std::size_t count)
    {
        if (static_cast<std::size_t>(end - at) < count)
            make(count);
    }

    // Makes room for `count` bytes, a stretch or more.
    void make(std::size_t count);

    // Writes `text`, making room for it.
    void put(std::string_view text)
    {
        ensure(text.size());
        at = put_short(at, text);
    }

    // Gives back to `out` what was not written, so that it can be appended
    // to.
    void close();
};
