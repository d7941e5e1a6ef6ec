// A stdio stream that collects what is written to it, for the steps of the
// format library that report to one, as rigsmith's do to standard error.
#pragma once

#include <cstdio>
#include <string>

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
