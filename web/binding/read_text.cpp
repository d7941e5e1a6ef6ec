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

bool read_text(std::string_view bytes, const char* name, line_store& store, std::string& report)
{
    // fmemopen refuses an empty buffer; an empty text stores no line.
    if (bytes.empty()) {
        store.line_count = 0;
        return true;
    }
    std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    report_stream messages;
    if (!in || !messages.get()) {
        if (in)
            std::fclose(in);
        report = "out of memory";
        store.line_count = 0;
        return false;
    }
    bool read = read_definition_lines(in, name, store, messages.get());
    std::fclose(in);
    report = messages.text();
    return read;
}
