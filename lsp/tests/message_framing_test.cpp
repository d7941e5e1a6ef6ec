// The framing: headers read as the protocol writes them and as clients
// bend it, and what is left of a stream after a bad header.
#include <gtest/gtest.h>

#include <string>

#include "message_framing.h"
#include "temp_stream.h"

namespace {

// One read's result; the body is kept only when a message was read, so the expected steps need
// name no other bodies.
struct read_step {
    read_outcome outcome;
    std::string body;
};

// Calls read_message until it reports the end of the stream, so every list it returns finishes
// with one end step.
std::vector<read_step> read_all(const std::string& stream)
{
    temp_stream in(stream);
    std::vector<read_step> steps;
    for (;;) {
        std::string body;
        read_outcome got = read_message(in.get(), body);
        steps.push_back({got, got == read_outcome::message ? body : ""});
        if (got == read_outcome::end)
            return steps;
    }
}

// Each case lists every step the reader takes. A body cut short yields only the end, with no step
// for the partial message, and a bad header costs one bad_header step, after which the next framed
// message still reads.
TEST(MessageFraming, ReadsWhatClientsWrite)
{
    struct framing_case {
        const char* name;
        std::string stream;
        std::vector<read_step> steps;
    };
    const framing_case cases[] = {
        {"two messages", framed("{}") + framed("[1]"),
         {{read_outcome::message, "{}"}, {read_outcome::message, "[1]"}, {read_outcome::end, ""}}},
        {"a content type and names in any case",
         "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
         {{read_outcome::message, "{}"}, {read_outcome::end, ""}}},
        {"LF alone, blanks around the number", "Content-Length:  2 \n\n{}",
         {{read_outcome::message, "{}"}, {read_outcome::end, ""}}},
        {"a blank line between messages", framed("{}") + "\r\n" + framed("{}"),
         {{read_outcome::message, "{}"}, {read_outcome::message, "{}"}, {read_outcome::end, ""}}},
        {"no Content-Length, then a good message", "Content-Type: x\r\n\r\n" + framed("{}"),
         {{read_outcome::bad_header, ""}, {read_outcome::message, "{}"}, {read_outcome::end, ""}}},
        {"a length that is no number", "Content-Length: 1e3\r\n\r\n" + framed("{}"),
         {{read_outcome::bad_header, ""}, {read_outcome::message, "{}"}, {read_outcome::end, ""}}},
        {"a length past what a size holds", "Content-Length: 99999999999999999999999\r\n\r\n",
         {{read_outcome::bad_header, ""}, {read_outcome::end, ""}}},
        {"a body cut short", "Content-Length: 10\r\n\r\n{}", {{read_outcome::end, ""}}},
        {"a header cut short", "Content-Length: 2\r\n", {{read_outcome::end, ""}}},
    };
    // SCOPED_TRACE names the failing case and the streamed index names the step.
    for (const framing_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<read_step> steps = read_all(c.stream);
        // Checked first, so the index loop stays inside both lists.
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].outcome, c.steps[i].outcome) << i;
            EXPECT_EQ(steps[i].body, c.steps[i].body) << i;
        }
    }
}

TEST(MessageFraming, DropsBodiesBeyondTheLimitAndGoesOn)
{
    // The header claims MAX_MESSAGE_BYTES + 1 and that many spaces follow, so the next message is
    // found only if the reader skips exactly the announced body.
    std::string large = "Content-Length: " + std::to_string(MAX_MESSAGE_BYTES + 1) + "\r\n\r\n";
    large.append(MAX_MESSAGE_BYTES + 1, ' ');
    std::vector<read_step> steps = read_all(large + framed("{}"));
    // too_large, then the good message, then the end.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].outcome, read_outcome::too_large);
    EXPECT_EQ(steps[1].body, "{}");
}

TEST(MessageFraming, NoiseWithoutLineEndsIsReadButNotKept)
{
    // Three times the header limit with no line end, so the reader must pass the noise without
    // keeping it and still find the blank line and the message after it.
    std::string noise(MAX_HEADER_BYTES * 3, 'x');
    std::vector<read_step> steps = read_all(noise + "\r\n\r\n" + framed("{}"));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].outcome, read_outcome::bad_header);
    EXPECT_EQ(steps[1].body, "{}");
}

} // namespace
