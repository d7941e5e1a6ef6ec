// Tire sizes: "225/50 R16" as width, aspect ratio and rim diameter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "car_file.h"

// The ftire and rtire texts, which are converted into the record's tire
// words but never written themselves: 31 characters and the zero byte.
inline constexpr std::size_t TIRE_TEXT_LEN = 32;
using tire_text = std::array<char, TIRE_TEXT_LEN>;

// What reading a tire size found, for tools that say what is wrong with
// one: the three numbers (width, aspect ratio, rim) with where each starts
// and ends in the text, or which part is missing and where it should start.
enum class tire_part : std::uint8_t { width, slash, aspect, letter_r, rim, none };
struct tire_reading {
    std::array<float, 3> number{};
    std::array<std::size_t, 3> start{};
    std::array<std::size_t, 3> end{};
    tire_part missing = tire_part::none;
    std::size_t at = 0; // where the missing part should be, white space skipped
};

// read_tire_size below, telling all it found.
bool read_tire_size(std::string_view text, tire_reading& reading);

// Reads the three numbers of a tire size from `text`, in the form
// "W/A RR": a number, "/" straight after it, any white space (or none),
// "R" in upper case, and a number; anything after the rim is ignored, and
// each number may have white space before it. False when any part is
// missing.
bool read_tire_size(const char* text, float& width, float& aspect, float& rim);

// Converts the front text into the record's front tire words, then the rear
// text into the rear words. At the first text that does not read, writes
// "rigsmith: bad ftire (TEXT)" or "... rtire ..." to `report` and returns
// false; a bad front text leaves the rear unread.
bool convert_tire_sizes(car_record& record, const tire_text& ftire, const tire_text& rtire, std::FILE* report);
