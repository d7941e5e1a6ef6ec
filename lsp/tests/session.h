// A scripted session with the server: messages in as JSON, what it sends
// back parsed again, as a client would read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "language_server.h"
#include "text_positions.h"

using json = nlohmann::json;

class session {
public:
    explicit session(const check_options& options = {}) : server_(options, "test") {}

    // Sends a body as it is; returns every message the server sent back.
    std::vector<json> send_body(std::string_view body)
    {
        outbox out;
        server_.handle(body, out);
        std::vector<json> replies;
        for (const std::string& text : out) {
            json reply = json::parse(text, nullptr, false);
            EXPECT_FALSE(reply.is_discarded()) << text;
            replies.push_back(std::move(reply));
        }
        return replies;
    }
    std::vector<json> send(const json& message) { return send_body(message.dump()); }

    // A request, and its one reply (null, with a failure, when the server
    // sent back another number of messages).
    json request(const std::string& method, json params = json::object())
    {
        std::vector<json> replies = send({{"jsonrpc", "2.0"}, {"id", ++last_id_}, {"method", method}, {"params", params}});
        EXPECT_EQ(replies.size(), 1u) << method;
        if (replies.size() != 1)
            return nullptr;
        EXPECT_EQ(replies[0]["id"], last_id_);
        return replies[0];
    }
    std::vector<json> notify(const std::string& method, json params = json::object())
    {
        return send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    json initialize(json capabilities = json::object())
    {
        json reply = request("initialize", {{"capabilities", capabilities}});
        notify("initialized");
        return reply;
    }

    // Opens the document and returns the diagnostics it published.
    json open(const std::string& text, const std::string& uri = "file:///car.txt", int version = 1)
    {
        return published(notify("textDocument/didOpen",
                                {{"textDocument", {{"uri", uri}, {"languageId", "cardef"}, {"version", version}, {"text", text}}}}));
    }

    json change(json changes, int version, const std::string& uri = "file:///car.txt")
    {
        return published(notify("textDocument/didChange",
                                {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}}));
    }

    // The one publishDiagnostics among `messages`: its params.
    static json published(const std::vector<json>& messages)
    {
        EXPECT_EQ(messages.size(), 1u);
        if (messages.size() != 1)
            return nullptr;
        EXPECT_EQ(messages[0]["method"], "textDocument/publishDiagnostics");
        return messages[0]["params"];
    }

    static json at(std::int64_t line, std::int64_t character) { return {{"line", line}, {"character", character}}; }
    static json document(const std::string& uri = "file:///car.txt") { return {{"uri", uri}}; }

    language_server& server() { return server_; }

private:
    language_server server_;
    int last_id_ = 0;
};

// `text` with the protocol's text edits applied (their ranges all refer
// to `text` as it was, and do not overlap).
inline std::string apply_text_edits(std::string text, const json& edits)
{
    struct byte_edit {
        std::size_t from;
        std::size_t to;
        std::string replacement;
    };
    std::vector<byte_edit> bytes;
    position_map map(text);
    for (const json& edit : edits) {
        const json& range = edit["range"];
        std::size_t from = map.offset_at({range["start"]["line"], range["start"]["character"]});
        std::size_t to = map.offset_at({range["end"]["line"], range["end"]["character"]});
        bytes.push_back({from, to, edit["newText"]});
    }
    std::sort(bytes.begin(), bytes.end(), [](const byte_edit& a, const byte_edit& b) { return a.from > b.from; });
    for (const byte_edit& edit : bytes)
        text.replace(edit.from, edit.to - edit.from, edit.replacement);
    return text;
}
