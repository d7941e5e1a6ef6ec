// rigcheck's language server in a web worker: the worker's script hands
// each message it is posted to lsp_handle and posts back what the server
// answers. A worker's messages come whole, so there is no framing here.
//
// The script writes a message's body into the buffer that lsp_input hands
// out, calls lsp_handle with its size, then reads each answer through
// lsp_reply and lsp_reply_size; they stay valid until the next call of
// lsp_handle.
#include <cstddef>
#include <string>
#include <string_view>

#include "language_server.h"

namespace {

std::string input;
outbox replies;

language_server& server()
{
    static language_server the_server(check_options{}, CARMOD_VERSION);
    return the_server;
}

} // namespace

extern "C" {

// Room for a message of `size` bytes.
char* lsp_input(std::size_t size)
{
    input.resize(size);
    return input.data();
}

// Handles the message of `size` bytes in the input; the number of answers.
std::size_t lsp_handle(std::size_t size)
{
    replies.clear();
    server().handle(std::string_view(input.data(), size), replies);
    return replies.size();
}

const char* lsp_reply(std::size_t i) { return replies[i].data(); }

std::size_t lsp_reply_size(std::size_t i) { return replies[i].size(); }

// Whether the client sent exit: the worker then closes.
bool lsp_exited() { return server().exited(); }
}
