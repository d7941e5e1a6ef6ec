// Checks of the value of a number key: what rigsmith reads from it, and
// what it silently drops.
#pragma once

#include <string>
#include <string_view>

#include "car_file.h"
#include "car_layout.h"
#include "check_report.h"

struct number_value {
    int key;                  // index in CAR_KEYS of a PARAM_FLOAT or PARAM_INT key
    std::string_view value;   // the value text as rigsmith takes it, line end included
    std::size_t read;         // how much of it the conversion read (see store_value)
    text_position at;         // where value[0] stands
    std::string_view skipped; // text that rigsmith skipped between key and value (a tab and
                              // more before the first space), empty when none
    text_position skipped_at;
};

// The value that `record` holds for the number key `key`, as text:
// `written`, the number as a line wrote it, where that reads back to the
// stored value (it always does unless it was out of range), the shortest
// such text otherwise; made in `buffer` where it is made at all.
std::string_view number_stored_text(const car_key& key, const car_record& record, std::string_view written,
                                    number_text& buffer);

// Checks one value after rigsmith's conversion stored it in `record`.
// Returns the number as written (empty when the value holds none), which
// names the stored value in later messages.
std::string_view check_number_value(check_report& report, const number_value& line, const car_record& record);
