// The line store filled from bytes in memory, as the page holds the text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "line_store.h"

// Reads `bytes` into `store` exactly as rigsmith reads a file. False, with
// rigsmith's message in `report` (`name` standing for the file's path), when
// the text has too many lines.
bool read_text(std::string_view bytes, const char* name, line_store& store, std::string& report);

// A stdio stream that collects what is written to it, for the steps that
// report to one.
class report_stream {
public:
    report_stream();
    ~report_stream();
    report_stream(const report_stream&) = delete;
    report_stream& operator=(const report_stream&) = delete;

    std::FILE* get() const { return stream_; }
    // Everything written so far.
    std::string text();

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};
