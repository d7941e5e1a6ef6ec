// Text read eight bytes at a time: the few word tricks that the line store,
// the line parser and the display of text share.
//
// A word is eight consecutive bytes of text gathered into an integer with
// the first byte lowest, whatever the host's byte order, so the tricks
// below mean the same on every host. They pay where a loop would spend four
// or five instructions on each byte: a definition's lines are some twenty
// bytes long and its keys about ten, so two or three words each.
//
// The flags these functions return mark bytes by their top bit. A flag is
// exact for the lowest flagged byte only: the subtraction that finds a byte
// may borrow from the byte above it and flag that one too. So the functions
// are only ever asked for the first flagged byte, which first_flagged gives.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

inline constexpr std::size_t WORD_BYTES = 8;

// The eight bytes from `p`, p[0] in the lowest byte. All eight must be
// readable.
constexpr std::uint64_t load_word(const char* p)
{
    // A little-endian host holds the bytes in this order already, and a
    // fixed-size copy is one load. (Compilers do not always merge the
    // shifts below into a load, so they are left to the other hosts.)
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated()) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
    return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
}

// The bytes from `p` up to `end`, at most eight, p[0] lowest; zero bytes
// stand in for any past `end`. Never reads outside [begin, end): when fewer
// than eight bytes are left but the text holds eight, the last eight are
// loaded and shifted down, which costs one load rather than a byte loop.
constexpr std::uint64_t load_word_until(const char* p, const char* begin, const char* end)
{
    std::size_t left = static_cast<std::size_t>(end - p);
    if (left >= WORD_BYTES)
        return load_word(p);
    if (left == 0)
        return 0;
    if (static_cast<std::size_t>(end - begin) >= WORD_BYTES)
        return load_word(end - WORD_BYTES) >> (8 * (WORD_BYTES - left));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return word;
}

inline constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101u;
inline constexpr std::uint64_t TOP_BITS = 0x8080808080808080u;

// Flags the bytes of `word` below `limit`, which is at most 128. The
// subtraction sets the top bit of a byte below `limit` (it borrows) and of
// one at 128 + `limit` or above; those have their own top bit set, which
// `& ~word` takes away again.
constexpr std::uint64_t bytes_below(std::uint64_t word, unsigned char limit)
{
    return (word - EVERY_BYTE * limit) & ~word & TOP_BITS;
}

// Flags the zero bytes of `word`.
constexpr std::uint64_t zero_bytes(std::uint64_t word) { return bytes_below(word, 1); }

// Flags the bytes of `word` equal to `c`.
constexpr std::uint64_t bytes_equal(std::uint64_t word, char c)
{
    return zero_bytes(word ^ (EVERY_BYTE * static_cast<unsigned char>(c)));
}

// Where the first flagged byte stands, 0 to 7; WORD_BYTES when none is.
constexpr std::size_t first_flagged(std::uint64_t flags)
{
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}
