// The benchmark definitions: a full store of lines whose keys come in
// random order, so that no key gets an advantage from where it stands in
// the table.
//
// random_definition: MAX_LINES - 2 lines set number keys drawn at random
// (with repeats) from every key of CAR_KEYS that takes a number, each to a
// value of the form 1234.5678; the last two set the tire sizes, which every
// car file needs.
//
// mistaken_definition: the same shape, but every number line holds one of
// the mistakes people make most (a key misspelled by one edit, a unit glued
// to the number, a thousands comma, a decimal comma), drawn at random too.
// It is the checker's worst ordinary case: a diagnostic on every line, a
// third of them suggesting keys.
//
// odd_definition: lines no one types but a paste or a bad export can make,
// each up to some 300 bytes, so that what is done for each character of a
// line shows: thousands groups without end, digits apart by no-break and
// zero-width spaces, text in other scripts, control bytes, ignore comments
// naming many codes, keys garbled beyond any suggestion.
//
// The same seed gives the same text on every host: the random numbers come
// from splitmix64, not from the C library.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "car_layout.h"
#include "line_store.h"

inline constexpr std::uint64_t BENCH_SEED = 13;

namespace random_definition_detail {

struct random_keys {
    std::array<std::string_view, KEY_COUNT> number_keys{};
    std::size_t count = 0;
    std::uint64_t state;

    explicit random_keys(std::uint64_t seed) : state(seed)
    {
        for (const car_key& key : CAR_KEYS)
            if (key.type != PARAM_STRING)
                number_keys[count++] = key.name;
    }
    std::uint64_t next()
    {
        std::uint64_t z = state += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(std::uint64_t n) { return static_cast<int>(next() % n); }
    std::string_view key() { return number_keys[next() % count]; }
};

inline constexpr std::string_view TIRE_LINES = "ftire 225/50 R16\nrtire 245/40 R17\n";

} // namespace random_definition_detail

inline std::string random_definition(std::uint64_t seed)
{
    random_definition_detail::random_keys random(seed);
    std::string text;
    for (std::int32_t i = 0; i < MAX_LINES - 2; ++i) {
        std::string_view key = random.key();
        char value[32];
        std::snprintf(value, sizeof value, " %d.%04d\n", random.below(10000), random.below(10000));
        text.append(key).append(value);
    }
    text += random_definition_detail::TIRE_LINES;
    return text;
}

inline std::string mistaken_definition(std::uint64_t seed)
{
    constexpr std::array<std::string_view, 8> UNITS = {"kg", "mm", "kW", "hp", "Nm", "rpm", "l", "%"};
    random_definition_detail::random_keys random(seed);
    std::string text;
    for (std::int32_t i = 0; i < MAX_LINES - 2; ++i) {
        std::string key(random.key());
        char value[32];
        switch (random.below(4)) {
        case 0: { // one edit: a letter dropped, doubled, swapped with the next or replaced
            auto at = static_cast<std::size_t>(random.below(key.size() - 1));
            switch (random.below(4)) {
            case 0:
                key.erase(at, 1);
                break;
            case 1:
                key.insert(at, 1, key[at]);
                break;
            case 2:
                std::swap(key[at], key[at + 1]);
                break;
            default:
                key[at] = static_cast<char>('a' + random.below(26));
                break;
            }
            std::snprintf(value, sizeof value, " %d.%02d\n", random.below(10000), random.below(100));
            break;
        }
        case 1:
            std::snprintf(value, sizeof value, " %d%s\n", random.below(10000),
                          UNITS[static_cast<std::size_t>(random.below(UNITS.size()))].data());
            break;
        case 2:
            std::snprintf(value, sizeof value, " %d,%03d\n", 1 + random.below(99), random.below(1000));
            break;
        default:
            std::snprintf(value, sizeof value, " %d,%02d\n", random.below(100), random.below(100));
            break;
        }
        text.append(key).append(value);
    }
    text += random_definition_detail::TIRE_LINES;
    return text;
}

inline std::string odd_definition(std::uint64_t seed)
{
    // Pieces repeated to a line's length: each a kind of odd text.
    constexpr std::array<std::string_view, 6> RUNS = {
        ",123",                     // thousands groups
        "\xC2\xA0" "180",           // no-break spaces between digits
        "\xE2\x80\x8B" "5",          // zero-width spaces between digits
        " \xC3\xA9t\xC3\xA9 \xE2\x80\x94 r\xC3\xA9glage", // other scripts, after a space
        "\x01\t\x7F\r",              // control bytes
        " trailing-text, duplicate-key, implausible, unknown-key, foo,", // codes to ignore
    };
    random_definition_detail::random_keys random(seed);
    std::string text;
    for (std::int32_t i = 0; i < MAX_LINES - 2; ++i) {
        std::string line(random.key());
        auto length = static_cast<std::size_t>(40 + random.below(260));
        int kind = random.below(static_cast<std::uint64_t>(RUNS.size()) + 1);
        if (kind == static_cast<int>(RUNS.size())) { // a key garbled into a long word
            while (line.size() < 40)
                line += static_cast<char>('a' + random.below(26));
            line += " 1";
        } else {
            line += kind == 5 ? " 1,5 ; rigcheck: ignore" : " 1";
            std::string_view run = RUNS[static_cast<std::size_t>(kind)];
            while (line.size() + run.size() <= length)
                line += run;
        }
        text.append(line).append("\n");
    }
    text += random_definition_detail::TIRE_LINES;
    return text;
}

