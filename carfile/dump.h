// A car record written out as a definition text that compiles back to it.
#pragma once

#include <span>
#include <string>

#include "car_file.h"

// Appends to `text` a definition of every key, grouped as a person reads a
// car, with the two tire sizes in the "W/A RR" form. False, with `problem`
// saying why in one line, when no definition text can reproduce the record:
// a reserved word is not zero, a float is a NaN, or a tire size does not fit
// the 31 characters of a tire text.
bool dump_definition(const car_record& record, std::string& text, std::string& problem);

// The whole of rigdump's job on a car file's bytes, however many there are:
// appends the definition text to `text`, or returns false with `problem`
// saying in one line why the bytes are refused (not 572 of them, not the
// car file header, or a record that no definition can reproduce).
bool dump_car_file(std::span<const unsigned char> bytes, std::string& text, std::string& problem);
