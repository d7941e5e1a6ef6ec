// The benchmark definition: a full store of lines whose keys come in random
// order, so that no key gets an advantage from where it stands in the table.
//
// MAX_LINES - 2 lines set number keys drawn at random (with repeats) from
// every key of CAR_KEYS that takes a number, each to a value of the form
// 1234.5678; the last two set the tire sizes, which every car file needs.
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

inline std::string random_definition(std::uint64_t seed)
{
    std::array<std::string_view, KEY_COUNT> number_keys{};
    std::size_t number_key_count = 0;
    for (const car_key& key : CAR_KEYS)
        if (key.type != PARAM_STRING)
            number_keys[number_key_count++] = key.name;

    std::uint64_t state = seed;
    auto next = [&state] {
        std::uint64_t z = state += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };

    std::string text;
    for (std::int32_t i = 0; i < MAX_LINES - 2; ++i) {
        std::string_view key = number_keys[next() % number_key_count];
        char value[32];
        std::snprintf(value, sizeof value, " %d.%04d\n", static_cast<int>(next() % 10000),
                      static_cast<int>(next() % 10000));
        text.append(key).append(value);
    }
    text += "ftire 225/50 R16\nrtire 245/40 R17\n";
    return text;
}
