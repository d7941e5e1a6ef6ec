// Reading and writing the protocol's framing (see message_framing.h).
#include "message_framing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::string_view CONTENT_LENGTH = "content-length";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a Content-Length line; false when `line` is another header
// or its value is not all digits (blanks around them allowed) or too large
// for a size.
bool content_length(std::string_view line, bool& is_length, std::size_t& length)
{
    std::size_t colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    is_length = colon != std::string_view::npos && name.size() == CONTENT_LENGTH.size() &&
                std::equal(name.begin(), name.end(), CONTENT_LENGTH.begin(),
                           [](char a, char b) { return lower(a) == b; });
    if (!is_length)
        return false;
    std::string_view value = line.substr(colon + 1);
    std::size_t first = value.find_first_not_of(" \t");
    std::size_t last = value.find_last_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    value = value.substr(first, last - first + 1);
    // Counted in 64 bits, where the bound keeps the count from
    // overflowing, then held to a size, which is 32 bits in WebAssembly.
    std::uint64_t count = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || count > (std::uint64_t{1} << 48))
            return false;
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (count > std::numeric_limits<std::size_t>::max())
        return false;
    length = static_cast<std::size_t>(count);
    return true;
}

// Reads `length` bytes from `in` and drops them; false when the stream
// ends first.
bool skip_bytes(std::FILE* in, std::size_t length)
{
    char block[1 << 14];
    while (length > 0) {
        std::size_t want = std::min(length, sizeof block);
        if (std::fread(block, 1, want, in) != want)
            return false;
        length -= want;
    }
    return true;
}

} // namespace

read_outcome read_message(std::FILE* in, std::string& body)
{
    std::string line;
    std::size_t header_bytes = 0;
    bool header_started = false;
    bool has_length = false;
    bool bad = false;
    std::size_t length = 0;
    for (;;) {
        line.clear();
        std::size_t line_bytes = 0;
        int c;
        int last = EOF;
        while ((c = std::getc(in)) != EOF && c != '\n') {
            // A header too long to be one is still read to its end, but
            // not kept.
            ++line_bytes;
            last = c;
            if (++header_bytes <= MAX_HEADER_BYTES)
                line += static_cast<char>(c);
            else
                bad = true;
        }
        if (c == EOF)
            return read_outcome::end;
        if (line_bytes == 0 || (line_bytes == 1 && last == '\r')) {
            if (!header_started)
                continue; // a line end between messages, not a header
            break;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        header_started = true;
        bool is_length = false;
        std::size_t value = 0;
        if (content_length(line, is_length, value)) {
            has_length = true;
            length = value;
        } else if (is_length) {
            bad = true;
        }
    }
    if (bad || !has_length)
        return read_outcome::bad_header;
    if (length > MAX_MESSAGE_BYTES)
        return skip_bytes(in, length) ? read_outcome::too_large : read_outcome::end;
    // Read a block at a time, so that a length that promises more than
    // the stream holds takes no more memory than the bytes that came.
    body.clear();
    char block[1 << 16];
    while (body.size() < length) {
        std::size_t want = std::min(length - body.size(), sizeof block);
        if (std::fread(block, 1, want, in) != want)
            return read_outcome::end;
        body.append(block, want);
    }
    return read_outcome::message;
}

std::string framed(std::string_view body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

bool write_message(std::FILE* out, std::string_view body)
{
    std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
           std::fwrite(body.data(), 1, body.size(), out) == body.size();
}
