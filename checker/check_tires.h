// Checks of the tire sizes, which rigsmith converts after all lines have
// been applied: only the last ftire and rtire lines count.
#pragma once

#include <string>
#include <string_view>

#include "check_report.h"
#include "tire_size.h"

struct tire_value {
    int key;                  // index in CAR_KEYS of ftire or rtire
    const tire_text& text;    // as the last line that set it left it
    text_position at;         // where that line's value starts
    std::string_view skipped; // text that the line skipped between key and value, empty when none
    text_position skipped_at;
};

// Checks one tire size. Returns it as rigsmith reads it, "225/50 R16", or an
// empty text when it does not read.
std::string check_tire_size(check_report& report, const tire_value& tire);
