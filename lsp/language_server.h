// rigcheck's language server: the checker's diagnostics, and what the key
// table and the code pages know, for any editor that speaks the Language
// Server Protocol (3.17) over JSON-RPC.
//
// The server is one object that takes a message's body and gives back the
// bodies to send, so that tests drive it with scripted sessions and the
// fuzzer with any bytes; serve_language_server adds the framing on a pair
// of streams. It answers one message at a time, in order: a check takes a
// fraction of a millisecond, so nothing is gained by working in the
// background, and the diagnostics published always belong to the text the
// last change made.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

// The messages a call of the server makes, in order. Their buffers are
// kept from one call to the next: a text with a problem on every line
// publishes some hundred kilobytes after each change, and taking that much
// memory afresh each time (which the allocator may have handed back to the
// system meanwhile) costs more than the check itself.
class outbox {
public:
    // An empty message at the end of the box, to write into.
    std::string& add();
    void add(std::string_view message) { add().assign(message); }

    std::size_t size() const { return count_; }
    const std::string& operator[](std::size_t i) const { return messages_[i]; }
    const std::string* begin() const { return messages_.data(); }
    const std::string* end() const { return messages_.data() + count_; }

    // Empties the box; the buffers stay for the next call.
    void clear() { count_ = 0; }

private:
    std::vector<std::string> messages_;
    std::size_t count_ = 0;
};

class language_server {
public:
    // `options` are the checks asked for on the command line (-Wno-CODE,
    // --all-notes), applied to every document; `version` is what the
    // server tells the client it is.
    language_server(const check_options& options, std::string_view version);
    ~language_server();
    language_server(const language_server&) = delete;
    language_server& operator=(const language_server&) = delete;

    // Handles the message whose JSON body is `body`, adding to `out` the
    // bodies of the replies and notifications it makes, in order.
    void handle(std::string_view body, outbox& out);

    // Answers a message whose framing was wrong (no Content-Length, a body
    // beyond the largest taken): there is no request to name, so the
    // error reply has a null id.
    void framing_error(std::string_view why, outbox& out);

    // Whether the client sent exit; the process then ends with
    // exit_status(): 0 when shutdown came first, 1 otherwise.
    bool exited() const;
    int exit_status() const;

    // What the server holds between messages (its documents, where the
    // life cycle stands); defined with the methods that use it.
    struct state;

private:
    std::unique_ptr<state> state_;
};

// Serves the protocol on `in` and `out`, binary streams, until the client
// sends exit, the input ends, or the output can no longer be written.
// Returns the process's exit status: 0 after shutdown and exit, 1 when the
// client went away without them or the output failed.
int serve_language_server(std::FILE* in, std::FILE* out, const check_options& options, std::string_view version);
