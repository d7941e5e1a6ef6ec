// In-memory text for the steps that take a stdio stream: a temporary file
// holding the given bytes, and one that collects what a step reports.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

class temp_stream {
public:
    explicit temp_stream(const std::string& bytes = {}) : file_(std::tmpfile())
    {
        EXPECT_NE(file_, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~temp_stream() { std::fclose(file_); }
    temp_stream(const temp_stream&) = delete;
    temp_stream& operator=(const temp_stream&) = delete;

    std::FILE* get() const { return file_; }

    // Everything written to the stream so far.
    std::string text() const
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string all;
        for (int c; (c = std::getc(file_)) != EOF;)
            all += static_cast<char>(c);
        return all;
    }

private:
    std::FILE* file_;
};
