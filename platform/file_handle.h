// Owned files that close themselves: a stdio stream, and a descriptor from
// open_file. They are for files whose close cannot lose data: a file that
// was read, or one whose writes check_written or sync_file has answered for
// while it was still open.
#pragma once

#include <cstdio>
#include <memory>
#include <utility>

#include "platform.h"

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

class file_descriptor {
public:
    file_descriptor() = default;
    explicit file_descriptor(int fd) : fd_(fd) {}
    file_descriptor(file_descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    file_descriptor& operator=(file_descriptor&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~file_descriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            close_file(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};
