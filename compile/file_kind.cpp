// Telling a car file, a text and anything else apart (see file_kind.h).
#include "file_kind.h"

#include <algorithm>
#include <array>

#include "car_file.h"

namespace {

constexpr unsigned char PNG[] = {0x89, 0x50, 0x4e, 0x47};
constexpr unsigned char JPEG[] = {0xff, 0xd8, 0xff};
constexpr unsigned char GIF[] = {0x47, 0x49, 0x46, 0x38};
constexpr unsigned char PDF[] = {0x25, 0x50, 0x44, 0x46};
constexpr unsigned char ZIP[] = {0x50, 0x4b, 0x03, 0x04};
constexpr unsigned char ELF[] = {0x7f, 0x45, 0x4c, 0x46};
constexpr unsigned char WINDOWS_PROGRAM[] = {0x4d, 0x5a};

constexpr binary_start BINARY_STARTS[] = {
    {"PNG", PNG},
    {"JPEG", JPEG},
    {"GIF", GIF},
    {"PDF", PDF},
    {"zip, and the office formats inside one", ZIP},
    {"ELF", ELF},
    {"a Windows program (MZ)", WINDOWS_PROGRAM},
};

// As much of a file as the count of control bytes looks at.
constexpr std::size_t HEAD_BYTES = 4096;

bool starts_with(std::span<const unsigned char> bytes, std::span<const unsigned char> start)
{
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

// Control bytes that texts hold: tab, LF, form feed, CR, and the 0x1A
// with which old editors ended a text.
bool text_control(unsigned char byte)
{
    return byte == 0x09 || byte == 0x0a || byte == 0x0c || byte == 0x0d || byte == 0x1a;
}

// A name ending in .cf, in any case.
bool car_file_name(std::string_view name)
{
    if (name.size() < 3)
        return false;
    std::string_view end = name.substr(name.size() - 3);
    return end[0] == '.' && (end[1] == 'c' || end[1] == 'C') && (end[2] == 'f' || end[2] == 'F');
}

} // namespace

std::span<const binary_start> binary_starts() { return BINARY_STARTS; }

bool looks_binary(std::span<const unsigned char> bytes)
{
    for (const binary_start& start : BINARY_STARTS)
        if (starts_with(bytes, start.bytes))
            return true;
    constexpr unsigned char UTF16_LE[] = {0xff, 0xfe};
    constexpr unsigned char UTF16_BE[] = {0xfe, 0xff};
    if (starts_with(bytes, UTF16_LE) || starts_with(bytes, UTF16_BE))
        return false;
    std::span<const unsigned char> head = bytes.first(std::min(bytes.size(), HEAD_BYTES));
    auto controls = std::count_if(head.begin(), head.end(),
                                  [](unsigned char byte) { return byte < 0x20 && !text_control(byte); });
    return static_cast<std::size_t>(controls) * 20 > head.size();
}

file_kind kind_of_file(std::string_view name, std::span<const unsigned char> bytes)
{
    if (car_file_name(name))
        return file_kind::car;
    if (!looks_binary(bytes))
        return file_kind::text;
    return bytes.size() == CAR_FILE_SIZE ? file_kind::car : file_kind::other;
}
