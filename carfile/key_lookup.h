// Finding a definition key by its name without walking the key table: a
// perfect hash over the key names, built at compile time from CAR_KEYS.
//
// A key is told apart from every other by its length and its first and last
// two characters (checked below), so the hash mixes just those five values
// with one multiplication, the multiplier being the first of a fixed series
// that sends the 104 keys to 104 different slots. The one key in a word's
// slot is then compared with the word whole. Names are unique ignoring case,
// so the key found is the one a walk in table order would find first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "car_layout.h"

namespace key_lookup_detail {

inline constexpr std::size_t SLOT_BITS = 10;
inline constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;

consteval std::size_t shortest_key()
{
    std::size_t shortest = KEY_LEN;
    for (const car_key& key : CAR_KEYS)
        shortest = key.name.size() < shortest ? key.name.size() : shortest;
    return shortest;
}

consteval std::size_t longest_key()
{
    std::size_t longest = 0;
    for (const car_key& key : CAR_KEYS)
        longest = key.name.size() > longest ? key.name.size() : longest;
    return longest;
}

inline constexpr std::size_t SHORTEST = shortest_key();
inline constexpr std::size_t LONGEST = longest_key();
static_assert(SHORTEST >= 2, "the hash reads two characters at each end");

// The five values of `word`, whose length is SHORTEST to LONGEST, in one
// integer: length and the two characters at each end, each ORed with 0x20,
// which makes a letter of either case the same and leaves a digit as it is.
constexpr std::uint64_t features(std::string_view word)
{
    // Two characters at a time, gathered before they are ORed, so that
    // compilers load each pair at once.
    auto pair = [&word](std::size_t at) {
        return (std::uint64_t{static_cast<unsigned char>(word[at])} |
                std::uint64_t{static_cast<unsigned char>(word[at + 1])} << 8) |
               0x2020u;
    };
    return word.size() | pair(0) << 8 | pair(word.size() - 2) << 24;
}

constexpr std::size_t slot_of(std::uint64_t features, std::uint64_t multiplier)
{
    return static_cast<std::size_t>((features * multiplier) >> (64 - SLOT_BITS));
}

// The n-th odd multiplier of a fixed series (splitmix64), so that the search
// below gives the same table on every compiler.
consteval std::uint64_t multiplier(std::uint64_t n)
{
    std::uint64_t z = (n + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1;
}

consteval bool distinct_slots(std::uint64_t m)
{
    std::array<bool, SLOTS> taken{};
    for (const car_key& key : CAR_KEYS) {
        std::size_t slot = slot_of(features(key.name), m);
        if (taken[slot])
            return false;
        taken[slot] = true;
    }
    return true;
}

consteval std::uint64_t first_perfect_multiplier()
{
    for (std::uint64_t n = 0; n < 100000; ++n)
        if (distinct_slots(multiplier(n)))
            return multiplier(n);
    throw "no perfect multiplier: widen SLOT_BITS";
}

inline constexpr std::uint64_t MULTIPLIER = first_perfect_multiplier();

// Slot -> 1 + the key's index in CAR_KEYS; 0 for an empty slot.
inline constexpr std::array<std::uint8_t, SLOTS> SLOT_KEYS = [] {
    std::array<std::uint8_t, SLOTS> slots{};
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i)
        slots[slot_of(features(CAR_KEYS[i].name), MULTIPLIER)] = static_cast<std::uint8_t>(i + 1);
    return slots;
}();
static_assert(KEY_COUNT < 255, "a slot holds a key's index in one byte");

consteval bool five_values_tell_every_key_apart()
{
    for (std::size_t i = 0; i < CAR_KEYS.size(); ++i)
        for (std::size_t j = i + 1; j < CAR_KEYS.size(); ++j)
            if (features(CAR_KEYS[i].name) == features(CAR_KEYS[j].name))
                return false;
    return true;
}
static_assert(five_values_tell_every_key_apart());

} // namespace key_lookup_detail

// The length of the longest key: no longer word names one.
inline constexpr std::size_t LONGEST_KEY = key_lookup_detail::LONGEST;

namespace key_lookup_detail {

// Every key's name padded with zero bytes to NAME_ROOM, and beside it 0x20
// in the bytes that hold its letters: a byte ORed with 0x20 is a lower-case
// letter only if it is that letter in either case, so
// (word | letters) == name compares ignoring case without lowering the word
// first, several bytes at a time.
inline constexpr std::size_t NAME_ROOM = 24;
static_assert(LONGEST <= NAME_ROOM);

struct key_text {
    std::array<char, NAME_ROOM> name;
    std::array<char, NAME_ROOM> letters;
};

inline constexpr std::array<key_text, KEY_COUNT> KEY_TEXTS = [] {
    std::array<key_text, KEY_COUNT> texts{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        std::string_view name = CAR_KEYS[i].name;
        for (std::size_t c = 0; c < name.size(); ++c) {
            texts[i].name[c] = name[c];
            texts[i].letters[c] = name[c] >= 'a' && name[c] <= 'z' ? 0x20 : 0;
        }
    }
    return texts;
}();

// Whether the `Word`-sized chunks of the text and of the key at `at` agree.
// Both are loaded in the host's byte order: the test is equality, byte for
// byte, which no byte order changes.
template <class Word> bool same_chunk(const char* text, const key_text& key, std::size_t at)
{
    Word chunk, name, letters;
    std::memcpy(&chunk, text + at, sizeof chunk);
    std::memcpy(&name, key.name.data() + at, sizeof name);
    std::memcpy(&letters, key.letters.data() + at, sizeof letters);
    return (chunk | letters) == name;
}

// Whether the `n` characters at `text` (n >= 2, at most the key's room)
// spell `key` ignoring case. Chunks of 8, 4 or 2 bytes cover them, the last
// chunk overlapping the one before where n is no multiple of its size:
// every byte is compared at least once, and comparing one twice is
// harmless. Two or three loads replace a copy of the word and a byte loop.
inline bool spells(const char* text, const key_text& key, std::size_t n)
{
    if (n >= 8) {
        for (std::size_t at = 0; at + 8 < n; at += 8)
            if (!same_chunk<std::uint64_t>(text, key, at))
                return false;
        return same_chunk<std::uint64_t>(text, key, n - 8);
    }
    if (n >= 4)
        return same_chunk<std::uint32_t>(text, key, 0) && same_chunk<std::uint32_t>(text, key, n - 4);
    return same_chunk<std::uint16_t>(text, key, 0) && same_chunk<std::uint16_t>(text, key, n - 2);
}

} // namespace key_lookup_detail

// The index in CAR_KEYS (and so in the parameter table) of the key that
// `word` names, ignoring ASCII case; -1 when it names none. A word longer
// than every key names none, whatever KEY_LEN would hold.
constexpr int find_key_index(std::string_view word)
{
    using namespace key_lookup_detail;
    if (word.size() < SHORTEST || word.size() > LONGEST)
        return -1;
    int index = SLOT_KEYS[slot_of(features(word), MULTIPLIER)] - 1;
    if (index < 0 || CAR_KEYS[static_cast<std::size_t>(index)].name.size() != word.size())
        return -1;
    if (std::is_constant_evaluated())
        return equal_ignoring_case(word, CAR_KEYS[static_cast<std::size_t>(index)].name) ? index : -1;
    return spells(word.data(), KEY_TEXTS[static_cast<std::size_t>(index)], word.size()) ? index : -1;
}
