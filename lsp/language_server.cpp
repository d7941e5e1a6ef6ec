// The server's messages: JSON-RPC's rules, the protocol's life cycle, and
// each method handed to the part that answers it.
#include "language_server.h"

#include <unordered_map>

#include "document_requests.h"
#include "message_framing.h"
#include "platform.h"
#include "protocol.h"
#include "published_diagnostics.h"

std::string& outbox::add()
{
    if (count_ == messages_.size())
        messages_.emplace_back();
    std::string& message = messages_[count_++];
    message.clear();
    return message;
}

namespace {

// Where the life cycle stands: requests before initialize get
// ServerNotInitialized, requests after shutdown InvalidRequest, and
// notifications at either time are dropped, all but exit.
enum class phase { starting, running, shut_down, exited };

// The protocol's kinds of text sync: the client sends what changed.
constexpr int INCREMENTAL_SYNC = 2;

std::string reply(const json& id, json result)
{
    return message_text({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

std::string error_reply(const json& id, int code, std::string_view why)
{
    return message_text({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", why}}}});
}

// A valid request id: a string or a whole number.
bool valid_id(const json& id) { return id.is_string() || id.is_number_integer(); }

// Applies one entry of didChange's contentChanges: with a range, the text
// there is replaced; without one, the whole text.
void apply_change(std::string& text, const json& change)
{
    const std::string& replacement = text_member(change, "text");
    const json* range = member(change, {"range"});
    if (range == nullptr) {
        text = replacement;
        return;
    }
    lsp_range at = range_from(*range);
    position_map map(text);
    std::size_t from = map.offset_at(at.start);
    std::size_t to = map.offset_at(at.end);
    if (to < from)
        std::swap(from, to);
    text.replace(from, to - from, replacement);
}

} // namespace

struct language_server::state {
    check_options options;
    std::string version;
    phase now = phase::starting;
    bool shutdown_asked = false;
    bool snippets = false; // the client takes snippets in completion items
    std::unordered_map<std::string, open_document> documents;

    const open_document* document(const json& params) const
    {
        const json* text_document = member(params, {"textDocument"});
        if (text_document == nullptr)
            throw bad_params("the request names no textDocument");
        auto found = documents.find(text_member(*text_document, "uri"));
        return found == documents.end() ? nullptr : &found->second;
    }

    json initialize(const json& params);
    void publish(const std::string& uri, const open_document& document, outbox& out) const
    {
        append_published_diagnostics(out.add(), document, uri);
    }
};

json language_server::state::initialize(const json& params)
{
    const json* snippet_support =
        member(params, {"capabilities", "textDocument", "completion", "completionItem", "snippetSupport"});
    snippets = snippet_support != nullptr && snippet_support->is_boolean() && snippet_support->get<bool>();
    now = phase::running;
    json capabilities = {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", INCREMENTAL_SYNC}}},
        {"hoverProvider", true},
        // A space after ftire or rtire asks for a tire size.
        {"completionProvider", {{"triggerCharacters", {" "}}}},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"documentSymbolProvider", true},
    };
    return {{"capabilities", std::move(capabilities)}, {"serverInfo", {{"name", "rigcheck"}, {"version", version}}}};
}

namespace {

using server_state = language_server::state;

// The requests answered once the server runs: each gives its result.
struct request_method {
    std::string_view name;
    json (*answer)(server_state& server, const json& params);
};

const request_method REQUESTS[] = {
    {"textDocument/hover",
     [](server_state& server, const json& params) -> json {
         const open_document* document = server.document(params);
         lsp_position at = position_from(params.at("position"));
         return document == nullptr ? json(nullptr) : hover(*document, at);
     }},
    {"textDocument/completion",
     [](server_state& server, const json& params) -> json {
         const open_document* document = server.document(params);
         lsp_position at = position_from(params.at("position"));
         return document == nullptr ? json(nullptr) : completion(*document, at, server.snippets);
     }},
    {"textDocument/codeAction",
     [](server_state& server, const json& params) -> json {
         const open_document* document = server.document(params);
         lsp_range range = range_from(params.at("range"));
         const std::string& uri = text_member(params.at("textDocument"), "uri");
         const json* context = member(params, {"context"});
         return document == nullptr ? json::array()
                                    : code_actions(*document, uri, range, context == nullptr ? json() : *context);
     }},
    {"textDocument/documentSymbol",
     [](server_state& server, const json& params) -> json {
         const open_document* document = server.document(params);
         return document == nullptr ? json::array() : document_symbols(*document);
     }},
};

// The notifications acted on once the server runs; any other is ignored,
// as the protocol asks.
struct notification_method {
    std::string_view name;
    void (*apply)(server_state& server, const json& params, outbox& out);
};

const notification_method NOTIFICATIONS[] = {
    {"textDocument/didOpen",
     [](server_state& server, const json& params, outbox& out) {
         const json& item = params.at("textDocument");
         const std::string& uri = text_member(item, "uri");
         open_document document;
         document.text = text_member(item, "text");
         document.version = whole_number(item.at("version"));
         check_document(document, server.options);
         server.publish(uri, server.documents[uri] = std::move(document), out);
     }},
    {"textDocument/didChange",
     [](server_state& server, const json& params, outbox& out) {
         const json& item = params.at("textDocument");
         const std::string& uri = text_member(item, "uri");
         auto found = server.documents.find(uri);
         if (found == server.documents.end())
             return; // a change to a document never opened
         open_document& document = found->second;
         // Changes apply in order, each to the text the one before left.
         // A malformed one ends the list there, and the text is checked as
         // it stands, so that the diagnostics always match the text held.
         try {
             for (const json& change : params.at("contentChanges"))
                 apply_change(document.text, change);
             document.version = whole_number(item.at("version"));
         } catch (const json::exception&) { // the rest of the list is dropped
         } catch (const bad_params&) {
         }
         check_document(document, server.options);
         server.publish(uri, document, out);
     }},
    {"textDocument/didClose",
     [](server_state& server, const json& params, outbox& out) {
         const std::string& uri = text_member(params.at("textDocument"), "uri");
         if (server.documents.erase(uri) == 0)
             return;
         // An empty list: the editor clears the document's problems.
         out.add(message_text(
             {{"jsonrpc", "2.0"},
              {"method", "textDocument/publishDiagnostics"},
              {"params", {{"uri", uri}, {"diagnostics", json::array()}}}}));
     }},
};

} // namespace

language_server::language_server(const check_options& options, std::string_view version)
    : state_(std::make_unique<state>())
{
    state_->options = options;
    state_->version = version;
}

language_server::~language_server() = default;

bool language_server::exited() const { return state_->now == phase::exited; }

int language_server::exit_status() const { return state_->shutdown_asked ? 0 : 1; }

void language_server::framing_error(std::string_view why, outbox& out)
{
    out.add(error_reply(nullptr, PARSE_ERROR, why));
}

void language_server::handle(std::string_view body, outbox& out)
{
    state& server = *state_;
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        out.add(error_reply(nullptr, PARSE_ERROR, "the message is not JSON"));
        return;
    }
    const json* id = member(message, {"id"});
    const json* method = member(message, {"method"});
    const json* version = member(message, {"jsonrpc"});
    json reply_id = id != nullptr && valid_id(*id) ? *id : json(nullptr);
    if (method == nullptr && id != nullptr && (message.contains("result") || message.contains("error")))
        return; // a reply to a request of ours: the server sends none
    if (!message.is_object() || method == nullptr || !method->is_string() || version == nullptr ||
        *version != "2.0" || (id != nullptr && !valid_id(*id))) {
        out.add(error_reply(reply_id, INVALID_REQUEST, "not a JSON-RPC 2.0 request or notification"));
        return;
    }
    const std::string& name = method->get_ref<const std::string&>();
    static const json no_params = json::object();
    const json* params = member(message, {"params"});
    if (params == nullptr)
        params = &no_params;

    if (id == nullptr) {
        if (name == "exit") {
            server.now = phase::exited;
            return;
        }
        if (server.now != phase::running)
            return;
        for (const notification_method& n : NOTIFICATIONS) {
            if (n.name != name)
                continue;
            // A notification has no reply to carry an error: a malformed
            // one is dropped.
            try {
                n.apply(server, *params, out);
            } catch (const json::exception&) { // dropped
            } catch (const bad_params&) {
            }
            break;
        }
        return;
    }

    if (name == "initialize") {
        if (server.now != phase::starting)
            out.add(error_reply(reply_id, INVALID_REQUEST, "initialize was sent before"));
        else
            out.add(reply(reply_id, server.initialize(*params)));
        return;
    }
    if (server.now == phase::starting) {
        out.add(error_reply(reply_id, SERVER_NOT_INITIALIZED, "initialize first"));
        return;
    }
    if (server.now == phase::shut_down) {
        out.add(error_reply(reply_id, INVALID_REQUEST, "the server is shut down: only exit is taken"));
        return;
    }
    if (name == "shutdown") {
        server.now = phase::shut_down;
        server.shutdown_asked = true;
        server.documents.clear();
        out.add(reply(reply_id, nullptr));
        return;
    }
    for (const request_method& r : REQUESTS) {
        if (r.name != name)
            continue;
        try {
            out.add(reply(reply_id, r.answer(server, *params)));
        } catch (const json::exception& problem) {
            out.add(error_reply(reply_id, INVALID_PARAMS, problem.what()));
        } catch (const bad_params& problem) {
            out.add(error_reply(reply_id, INVALID_PARAMS, problem.what()));
        }
        return;
    }
    out.add(error_reply(reply_id, METHOD_NOT_FOUND, "no method " + name));
}

int serve_language_server(std::FILE* in, std::FILE* out, const check_options& options, std::string_view version)
{
    // On Windows the standard streams start in text mode, which would turn
    // the header's CR LF into LF and miscount every body.
    binary_mode(in);
    binary_mode(out);
    language_server server(options, version);
    std::string body;
    outbox replies;
    while (!server.exited()) {
        replies.clear();
        switch (read_message(in, body)) {
        case read_outcome::message:
            server.handle(body, replies);
            break;
        case read_outcome::bad_header:
            server.framing_error("a message header without a Content-Length", replies);
            break;
        case read_outcome::too_large:
            server.framing_error("a message larger than 64 MiB, dropped", replies);
            break;
        case read_outcome::end:
            return 1; // the client went away without exit
        }
        for (const std::string& r : replies)
            if (!write_message(out, r))
                return 1;
        if (std::fflush(out) != 0)
            return 1;
    }
    return server.exit_status();
}
