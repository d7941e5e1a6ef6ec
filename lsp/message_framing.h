// The protocol's framing on a byte stream: each message is a header of
// lines, each ended by CR LF, the last one empty, then the JSON body, whose
// length in bytes the header's Content-Length line gives:
//
//   Content-Length: 52\r\n
//   \r\n
//   {"jsonrpc":"2.0","id":1,"method":"shutdown"}...
//
// Other header lines (Content-Type) are read and ignored; names match
// ignoring case, and a line ended by LF alone is taken as well.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The largest body taken: a definition text many times over, and a bound on
// what one message can make the server hold. A longer one is read and
// dropped.
inline constexpr std::size_t MAX_MESSAGE_BYTES = std::size_t{64} << 20;

// The most a header may hold before it is taken for noise.
inline constexpr std::size_t MAX_HEADER_BYTES = std::size_t{64} << 10;

enum class read_outcome {
    message,   // a body is in `body`
    bad_header, // a header without a Content-Length of digits: skipped, with its blank line
    too_large,  // a body longer than MAX_MESSAGE_BYTES: read and dropped
    end,        // the stream ended (or failed) before a whole message
};

// Reads the next message from `in`, a binary stream. Reads exactly up to
// the end of that message, so that a pipe is never waited on for more
// than the message the other end wrote.
read_outcome read_message(std::FILE* in, std::string& body);

// `body` with its header in front, ready to write.
std::string framed(std::string_view body);

// Writes `body` with its header to `out`; false when a write fails.
bool write_message(std::FILE* out, std::string_view body);
