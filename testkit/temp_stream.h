// In-memory text for the steps that take a stdio stream: a temporary file
// holding the given bytes, and one that collects what a step reports.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class temp_stream {
public:
    explicit temp_stream(const std::string& bytes = {}) : file_(open_temporary(path_))
    {
        EXPECT_NE(file_, nullptr);
        if (!file_)
            return;
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~temp_stream()
    {
        if (file_)
            std::fclose(file_);
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove(path_, ignored);
    }
    temp_stream(const temp_stream&) = delete;
    temp_stream& operator=(const temp_stream&) = delete;

    std::FILE* get() const { return file_; }

    // Everything written to the stream so far.
    std::string text() const
    {
        std::string all;
        if (!file_)
            return all;
        std::fflush(file_);
        std::rewind(file_);
        for (int c; (c = std::getc(file_)) != EOF;)
            all += static_cast<char>(c);
        return all;
    }

private:
    // std::tmpfile where it can make one. Windows' C library makes these in
    // the root of the drive, and under Wine has been seen to fail: then a
    // file of our own in the temporary folder, under a random name, removed
    // at the end.
    static std::FILE* open_temporary(std::filesystem::path& path)
    {
        if (std::FILE* file = std::tmpfile())
            return file;
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; !error && attempt < 10; ++attempt) {
            path = folder / ("carmod-test-" + std::to_string(random()) + "-" + std::to_string(random()) + ".tmp");
            if (std::filesystem::exists(path, error))
                continue;
            if (std::FILE* file = std::fopen(path.string().c_str(), "w+b"))
                return file;
        }
        path.clear();
        return nullptr;
    }

    std::filesystem::path path_;
    std::FILE* file_;
};
