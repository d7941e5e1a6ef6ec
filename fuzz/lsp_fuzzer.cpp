// Any bytes as what an editor sends the language server, twice over:
//
//   - as message bodies, one a paragraph (bodies split at blank lines,
//     which JSON text needs nowhere), handed to an initialized server, so
//     that mutations reach the methods rather than the handshake;
//   - as the raw stream with its framing, read as serve_language_server
//     reads it.
//
// Nothing may crash, and everything the server sends must be JSON: a reply
// with an id or a notification with a method, and every published range
// from its start to its end on lines and characters from 0.
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language_server.h"
#include "message_framing.h"

namespace {

using json = nlohmann::json;

void check_position(const json& at)
{
    if (!at.is_object() || !at["line"].is_number_integer() || !at["character"].is_number_integer() ||
        at["line"].get<long long>() < 0 || at["character"].get<long long>() < 0)
        __builtin_trap();
}

void check_sent(const outbox& out)
{
    for (const std::string& text : out) {
        json message = json::parse(text, nullptr, false);
        if (message.is_discarded() || !message.is_object() || message["jsonrpc"] != "2.0" ||
            (!message.contains("id") && !message.contains("method")))
            __builtin_trap();
        if (message["method"] != "textDocument/publishDiagnostics")
            continue;
        for (const json& d : message["params"]["diagnostics"]) {
            const json& range = d["range"];
            check_position(range["start"]);
            check_position(range["end"]);
            auto start = std::make_pair(range["start"]["line"].get<long long>(), range["start"]["character"].get<long long>());
            auto end = std::make_pair(range["end"]["line"].get<long long>(), range["end"]["character"].get<long long>());
            if (end < start)
                __builtin_trap();
        }
    }
}

void bodies(std::string_view data)
{
    language_server server({}, "fuzz");
    outbox out;
    bool snippets = !data.empty() && data.front() % 2 == 1;
    server.handle(std::string(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":)"
                              R"({"textDocument":{"completion":{"completionItem":{"snippetSupport":)") +
                      (snippets ? "true" : "false") + "}}}}}}",
                  out);
    for (std::size_t at = 0; at <= data.size() && !server.exited();) {
        std::size_t end = std::min(data.find("\n\n", at), data.size());
        out.clear();
        server.handle(data.substr(at, end - at), out);
        check_sent(out);
        at = end + 2;
    }
}

void stream(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr)
        return;
    language_server server({}, "fuzz");
    outbox out;
    std::string body;
    for (read_outcome got; !server.exited() && (got = read_message(in, body)) != read_outcome::end;) {
        out.clear();
        if (got == read_outcome::message)
            server.handle(body, out);
        else
            server.framing_error("bad framing", out);
        check_sent(out);
    }
    std::fclose(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0; // fmemopen takes no empty buffer
    bodies(std::string_view(reinterpret_cast<const char*>(data), size));
    stream(data, size);
    return 0;
}
