// Tire sizes: "225/50 R16" as width, aspect ratio and rim diameter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

#include "car_file.h"

// The ftire and rtire texts, which are converted into the record's tire
// words but never written themselves: 31 characters and the zero byte.
inline constexpr std::size_t TIRE_TEXT_LEN = 32;
using tire_text = std::array<char, TIRE_TEXT_LEN>;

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
