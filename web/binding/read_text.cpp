// Definition text from memory into the line store.
#include "read_text.h"

#include <cstdio>
#include <cstdlib>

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

// Tries read_definition_text first and opens a memory stream only on failure, for
// report_too_long's message. When that stream cannot be opened, `report` is "out of memory".
bool read_text(std::string_view bytes, const char* name, line_store& store, std::string& report)
{
    if (read_definition_text(bytes, store))
        return true;
    report_stream messages;
    if (messages.get())
        report_too_long(messages.get(), name);
    report = messages.get() ? messages.text() : "out of memory";
    return false;
}
