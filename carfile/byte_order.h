// Little-endian words, written and read with shifts so that a file has the
// same bytes whatever the byte order of the host that made it.
#pragma once

#include <cstdint>

inline void put_le32(unsigned char* out, std::uint32_t word)
{
    out[0] = static_cast<unsigned char>(word);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word >> 16);
    out[3] = static_cast<unsigned char>(word >> 24);
}

inline std::uint32_t get_le32(const unsigned char* in)
{
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

// A four-character code: the first character in the most significant byte,
// so on disk, little-endian, the characters stand in reverse order.
consteval std::uint32_t fourcc(const char (&code)[5])
{
    return std::uint32_t(static_cast<unsigned char>(code[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(code[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(code[2])) << 8 |
           std::uint32_t(static_cast<unsigned char>(code[3]));
}
