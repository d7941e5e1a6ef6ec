// Tire sizes: "225/50 R16" as width, aspect ratio and rim diameter.
#pragma once

#include <cstdio>

#include "car_file.h"

// Reads the three numbers of a tire size from `text`, in the form
// "W/A RR": a number, "/" straight after it, any white space (or none),
// "R" in upper case, and a number; anything after the rim is ignored, and
// each number may have white space before it. False when any part is
// missing.
bool read_tire_size(const char* text, float& width, float& aspect, float& rim);

// Converts the front text into the record's front tire size fields, then the
// rear text into the rear fields. At the first text that does not read,
// writes "rigsmith: bad ftire (TEXT)" or "... rtire ..." to `report` and
// returns false; a bad front text leaves the rear unread.
bool convert_tire_sizes(car_record& record, const tire_text& ftire, const tire_text& rtire, std::FILE* report);
