// What the page shows for a definition text: the problems rigcheck finds,
// the car as rigsmith will write it, and whether rigsmith writes it at all.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "car_file.h"

// Reads and compiles `bytes` as rigsmith does, checks them as rigcheck
// does, and writes it all to `json` as one object:
//
//   compiled     whether rigsmith writes a car file for this text
//   report       rigsmith's messages when it does not ("" when it does),
//                `name` standing for the source path in them
//   diagnostics  [{line, column, severity, code, message, stored, whole}]:
//                the members of rigcheck --format=json (see check_json.h),
//                and `whole` for a problem of the text as a whole (reported
//                at its start); one diagnostic a line
//   groups       [{name, keys: [{key, set, value}]}], in record order: every
//                key with the value rigsmith stores for it, `set` when a line
//                sets it. A tire key has `tire`, its three numbers, instead
//                of `value` (null while its text is no tire size).
//
// The view shows every line that applies, even while others do not; when
// the text compiles it is exactly the record in `car`, the car file
// rigsmith writes, and true is returned.
bool view_definition(std::string_view bytes, const char* name, std::string& json,
                     std::array<unsigned char, CAR_FILE_SIZE>& car);
