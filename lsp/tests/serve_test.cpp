// The server on streams: the framing both ways, and how its run ends. In
// process on a pair of files, and as rigcheck --lsp on the built program,
// whose standard streams must pass CR LF unchanged on Windows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language_server.h"
#include "message_framing.h"
#include "temp_stream.h"
#include "testkit.h"

namespace {

using json = nlohmann::json;

std::string message(const json& body) { return framed(body.dump()); }

const std::string INITIALIZE = message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
const std::string OPEN = message({{"jsonrpc", "2.0"},
                                  {"method", "textDocument/didOpen"},
                                  {"params", {{"textDocument", {{"uri", "file:///c.txt"}, {"version", 1}, {"text", "redlin 7400\r\n"}}}}}});
const std::string SHUTDOWN = message({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
const std::string EXIT = message({{"jsonrpc", "2.0"}, {"method", "exit"}});

// The bodies of the framed messages in `stream`, which must hold nothing
// else.
std::vector<json> bodies(const std::string& stream)
{
    temp_stream in(stream);
    std::vector<json> found;
    std::string body;
    for (read_outcome got; (got = read_message(in.get(), body)) != read_outcome::end;) {
        EXPECT_EQ(got, read_outcome::message);
        found.push_back(json::parse(body, nullptr, false));
    }
    return found;
}

int serve(const std::string& input, std::vector<json>& replies)
{
    temp_stream in(input);
    temp_stream out;
    int status = serve_language_server(in.get(), out.get(), {}, "test");
    replies = bodies(out.text());
    return status;
}

TEST(Serve, AnswersEachFramedMessageAndEndsWithExit)
{
    std::vector<json> replies;
    // A header with no length between the messages gets a parse error;
    // what follows exit is never read.
    int status = serve(INITIALIZE + "Content-Type: x\r\n\r\n" + OPEN + SHUTDOWN + EXIT + "garbage", replies);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0]["id"], 1);
    EXPECT_EQ(replies[1]["error"]["code"], -32700);
    EXPECT_TRUE(replies[1]["id"].is_null());
    EXPECT_EQ(replies[2]["params"]["diagnostics"][0]["code"], "unknown-key");
    EXPECT_EQ(replies[3]["id"], 2);
}

TEST(Serve, EndsWithStatusOneWithoutShutdownOrExit)
{
    std::vector<json> replies;
    EXPECT_EQ(serve(INITIALIZE + EXIT, replies), 1) << "exit without shutdown";
    EXPECT_EQ(serve(INITIALIZE + SHUTDOWN, replies), 1) << "the input ended without exit";
    EXPECT_EQ(serve("", replies), 1);
}

TEST(Serve, RigcheckServesOnItsStandardStreams)
{
    testkit::temp_dir dir;
    testkit::write_file(dir / "session", INITIALIZE + OPEN + SHUTDOWN + EXIT);
    testkit::run_options options;
    options.stdin_path = (dir / "session").string();
    testkit::run_result run =
        testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--lsp"}, dir.path(), options);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<json> replies = bodies(run.out);
    ASSERT_EQ(replies.size(), 3u) << run.out;
    EXPECT_EQ(replies[0]["result"]["serverInfo"]["name"], "rigcheck");
    // The document's CR LF reached the checker unchanged: the range ends
    // before it.
    EXPECT_EQ(replies[1]["params"]["diagnostics"][0]["range"]["end"]["character"], 6);

    testkit::run_result files = testkit::run(testkit::program("RIGCHECK", RIGCHECK_PROGRAM), {"--lsp", "car.txt"}, dir.path());
    EXPECT_EQ(files.status, 2);
    EXPECT_EQ(testkit::plain_lines(files.err),
              "rigcheck: --lsp reads its documents from the editor, not from files (see rigcheck --help)\n");
}

} // namespace
