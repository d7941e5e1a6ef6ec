// The names that may be one edit from a word, found by lookup rather than
// by comparing the word with every name.
//
// One edit (a byte inserted, deleted or replaced, or two neighbours
// swapped) leaves the two texts sharing a deletion variant: one of them
// with at most one byte taken out. A byte inserted into the name is the
// name itself once taken out of the word; a byte replaced, taken out of
// both at its place, leaves both equal; of two neighbours swapped, the
// same one of the pair taken out of each leaves the same. A table of every
// variant of every name, by hash, gives for each variant of the word the
// names it may come from; hashes collide, so each is only a candidate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Texts of up to this many bytes have their variants hashed.
inline constexpr std::size_t LONGEST_VARIANT_TEXT = 64;

using variant_hashes = std::array<std::uint64_t, LONGEST_VARIANT_TEXT + 1>;

// A text's hash is the sum of its bytes, each times VARIANT_BASE to the
// power of one more than the bytes that follow it: the last byte, too,
// counts in the top bits, by which the table is picked.
inline constexpr std::uint64_t VARIANT_BASE = 0x100000001B3;

inline constexpr variant_hashes VARIANT_POWERS = [] {
    variant_hashes powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= VARIANT_BASE;
    }
    return powers;
}();

// The hashes of `text`'s variants: [i] of the text without its byte i,
// [text.size()] of the text whole. The variant without byte i is the hash
// of the bytes before it, shifted past the bytes after it, plus the hash
// of those: one pass from each end makes them all.
constexpr void hash_variants(std::string_view text, variant_hashes& hashes)
{
    std::size_t n = text.size();
    variant_hashes after; // after[i]: the hash of the bytes from i on
    after[n] = 0;
    for (std::size_t i = n; i-- > 0;)
        after[i] = after[i + 1] + static_cast<unsigned char>(text[i]) * VARIANT_POWERS[n - i];
    std::uint64_t before = 0; // of the bytes before i, as if none followed
    for (std::size_t i = 0; i < n; ++i) {
        hashes[i] = before * VARIANT_POWERS[n - 1 - i] + after[i + 1];
        before = (before + static_cast<unsigned char>(text[i])) * VARIANT_BASE;
    }
    hashes[n] = before;
}

// Taking out either byte of a run of equal ones leaves the same text: only
// the first of a run counts, and the text whole.
constexpr bool new_variant(std::string_view text, std::size_t i)
{
    return i == 0 || i == text.size() || text[i] != text[i - 1];
}

// How many variants the names have, each name's own counted once.
constexpr std::size_t variant_count(std::span<const std::string_view> names)
{
    std::size_t count = 0;
    for (std::string_view name : names)
        for (std::size_t i = 0; i <= name.size(); ++i)
            count += new_variant(name, i);
    return count;
}

// The table's buckets, a power of two: more than twice the variants, so
// that most looks find an empty bucket or one variant.
inline constexpr std::size_t VARIANT_BUCKET_BITS = 12;
inline constexpr std::size_t VARIANT_BUCKETS = std::size_t{1} << VARIANT_BUCKET_BITS;

constexpr std::size_t variant_bucket(std::uint64_t hash)
{
    return static_cast<std::size_t>(hash >> (64 - VARIANT_BUCKET_BITS));
}

// Every variant of the names by the top bits of its hash, a bucket each,
// with the low half of its hash, which rules out nearly every other
// variant in its bucket, and the index of its name.
template <std::size_t Count> struct variant_table {
    std::array<std::uint16_t, VARIANT_BUCKETS + 1> first; // each bucket's first variant
    std::array<std::uint32_t, Count> low_half;
    std::array<std::uint8_t, Count> name;
};

// The table of `names` (256 at most), which have Count variants: built by
// a counting sort, each variant hashed once, since a compiler allows a
// constant expression only so many steps.
template <std::size_t Count> constexpr variant_table<Count> make_variant_table(std::span<const std::string_view> names)
{
    static_assert(Count <= 0xFFFF, "a variant's place fits 16 bits");
    std::array<std::uint64_t, Count> hashes{};
    std::array<std::uint8_t, Count> owner{};
    std::size_t next = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        variant_hashes of_name{};
        hash_variants(names[n], of_name);
        for (std::size_t i = 0; i <= names[n].size(); ++i)
            if (new_variant(names[n], i)) {
                hashes[next] = of_name[i];
                owner[next++] = static_cast<std::uint8_t>(n);
            }
    }
    variant_table<Count> table{};
    for (std::uint64_t hash : hashes)
        ++table.first[variant_bucket(hash) + 1];
    for (std::size_t bucket = 1; bucket <= VARIANT_BUCKETS; ++bucket)
        table.first[bucket] = static_cast<std::uint16_t>(table.first[bucket] + table.first[bucket - 1]);
    std::array<std::uint16_t, VARIANT_BUCKETS> filled{};
    for (std::size_t v = 0; v < Count; ++v) {
        std::size_t bucket = variant_bucket(hashes[v]);
        std::size_t at = table.first[bucket] + filled[bucket]++;
        table.low_half[at] = static_cast<std::uint32_t>(hashes[v]);
        table.name[at] = owner[v];
    }
    return table;
}

// Calls found(n) for every name n that may be one edit from `text` (at
// most LONGEST_VARIANT_TEXT bytes), and for some others; a name may be
// named more than once (the text's own variants are not told apart).
template <std::size_t Count, class Found>
void for_each_variant_match(const variant_table<Count>& table, std::string_view text, Found found)
{
    variant_hashes hashes;
    hash_variants(text, hashes);
    for (std::size_t i = 0; i <= text.size(); ++i) {
        std::size_t bucket = variant_bucket(hashes[i]);
        for (std::size_t at = table.first[bucket]; at < table.first[bucket + 1]; ++at)
            if (table.low_half[at] == static_cast<std::uint32_t>(hashes[i]))
                found(table.name[at]);
    }
}
