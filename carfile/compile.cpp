// The compile proper, between reading the text and writing the file.
#include "compile.h"

#include "param_table.h"
#include "tire_size.h"

bool compile_lines(const line_store& store, car_record& record, std::FILE* report)
{
    // The tire texts start empty, so a definition without a tire size
    // fails its conversion with empty parentheses.
    tire_text ftire{};
    tire_text rtire{};
    reset_car_record(record);
    // The table points into this record and these texts, so it lives no
    // longer than they do.
    param_table table;
    build_param_table(table, record, ftire, rtire);
    return parse_all_lines(table.data(), store, report) && convert_tire_sizes(record, ftire, rtire, report);
}
