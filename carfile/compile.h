// One compile of stored definition lines into a car record.
#pragma once

#include <cstdio>

#include "car_file.h"
#include "line_store.h"

// Resets `record` to its defaults, applies every stored line through a
// parameter table built for it, then converts the two tire sizes. False
// after writing the first problem to `report`; the record is then not fit
// to be written.
bool compile_lines(const line_store& store, car_record& record, std::FILE* report);
