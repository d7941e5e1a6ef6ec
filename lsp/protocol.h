// What the server's parts share of the protocol: the JSON type, the error
// codes, positions and ranges as JSON, and an open document with its last
// check.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostic.h"
#include "text_positions.h"

using json = nlohmann::json;

// JSON-RPC's error codes and the protocol's own.
enum rpc_error : int {
    PARSE_ERROR = -32700,
    INVALID_REQUEST = -32600,
    METHOD_NOT_FOUND = -32601,
    INVALID_PARAMS = -32602,
    SERVER_NOT_INITIALIZED = -32002,
};

// Thrown where a message's params lack what the method needs, as the JSON
// library throws for a member of the wrong type: the request then gets an
// InvalidParams reply.
struct bad_params : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A document the client opened, and the check of its text as it stands.
struct open_document {
    std::string text;
    std::int64_t version = 0;
    check_result found;
    std::vector<lsp_range> ranges; // of each of `found`, in the protocol's positions
};

// The member at the end of `path` below `object`, or null where any step
// is missing or not an object.
const json* member(const json& object, std::initializer_list<std::string_view> path);

// A whole number from a message, clamped to what an int64 holds; throws
// bad_params for anything but a number.
std::int64_t whole_number(const json& value);

// A string member of `object`; throws bad_params where it is not one.
const std::string& text_member(const json& object, std::string_view name);

lsp_position position_from(const json& value);
lsp_range range_from(const json& value);
json position_json(const lsp_position& at);
json range_json(const lsp_range& range);

// A markup content in Markdown, as hover and completion give it.
json markdown(std::string text);

// The JSON text of a message. A string that holds bytes which are no UTF-8
// (a document the client sent is always UTF-8, but a slice of one need not
// be) gets U+FFFD for them rather than failing.
std::string message_text(const json& message);
