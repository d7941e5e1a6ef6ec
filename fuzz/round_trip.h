// Shared by the fuzz harnesses: the compile of a definition text from
// memory, and the check that a compiled record dumps to a text that
// compiles back to the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "car_file.h"

// Compiles `size` bytes of definition text; false when rigsmith would fail.
bool compile_text(const std::uint8_t* data, std::size_t size, car_record& record);

// Traps unless `record` dumps to a text that compiles back to its bytes, or
// the dump refuses it for a reason that `record` may legitimately have.
void check_round_trip(const car_record& record, bool may_hold_unreproducible);
