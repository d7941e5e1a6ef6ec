// A stdio stream into memory (see report_stream.h).
#include "report_stream.h"

#include <cstdio>
#include <cstdlib>

// open_memstream updates buffer_ and size_ on each flush and close, so the destructor closes
// before freeing.
report_stream::report_stream() : stream_(open_memstream(&buffer_, &size_)) {}

report_stream::~report_stream()
{
    if (stream_)
        std::fclose(stream_);
    std::free(buffer_);
}

std::string report_stream::text()
{
    if (!stream_ || std::fflush(stream_) != 0)
        return {};
    return std::string(buffer_, size_);
}
