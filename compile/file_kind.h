// What a file dropped on the drop target is, decided as the workshop page
// decides it for a file opened or dropped there (web/src/text.js), so that
// both take and refuse the same files.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

enum class file_kind {
    car,   // a car file: written out as a text (or refused, when it is none)
    text,  // a definition text: checked, and compiled
    other, // neither: refused
};

// Whether `bytes`, the start of a file or all of it, are surely no text: a
// known start of a binary format, or, in the first 4 KiB, more than one
// byte in 20 a control byte. A text with a stray zero or 0x1A byte, or
// saved as UTF-16 with its byte order mark, is a text: the checker says
// what is wrong with it.
bool looks_binary(std::span<const unsigned char> bytes);

// A .cf name (in any case) is a car file; so are binary bytes of a car
// file's size; other binary bytes are neither; anything else is a text.
// `name` is the file's own name, `bytes` all of its bytes.
file_kind kind_of_file(std::string_view name, std::span<const unsigned char> bytes);

// The starts of files that are surely no text, whatever their name.
struct binary_start {
    std::string_view format;
    std::span<const unsigned char> bytes;
};
std::span<const binary_start> binary_starts();
