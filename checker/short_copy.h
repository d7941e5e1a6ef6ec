// Copying the short texts that reports are made of: a file name, a code,
// a source line, a quoted word. Most are a few bytes, and a call to
// memcpy for each, whose size is known only when it runs, costs more than
// the copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Copies `n` bytes, at least one Word and at most two, as the Word they
// start with and the Word they end with, which overlap where `n` is less.
template <class Word> void copy_ends(char* at, const char* from, std::size_t n)
{
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(at, &head, sizeof head);
    std::memcpy(at + n - sizeof tail, &tail, sizeof tail);
}

// Copies `text` to `at` without a call, as a few overlapping moves, where
// it is 16 bytes or less; longer ones with memcpy. Returns the end of the
// copy. Always inlined: callers copy many texts, mostly of a length known
// where they are called (an empty colour).
[[gnu::always_inline]] inline char* put_short(char* at, std::string_view text)
{
    const char* from = text.data();
    std::size_t n = text.size();
    if (n > 16) {
        std::memcpy(at, from, n);
    } else if (n >= 8) {
        copy_ends<std::uint64_t>(at, from, n);
    } else if (n >= 4) {
        copy_ends<std::uint32_t>(at, from, n);
    } else if (n > 0) {
        at[0] = from[0];
        at[n / 2] = from[n / 2];
        at[n - 1] = from[n - 1];
    }
    return at + n;
}
