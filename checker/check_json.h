// Diagnostics as JSON: for scripts and editor plugins (rigcheck
// --format=json) and for the page's script, which parses the binding's
// replies.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "diagnostic.h"

// Appends `text` as a JSON string: quotes, backslashes and control bytes
// escaped, UTF-8 kept, and a byte that is no part of UTF-8 (a file name or
// a text from an old editor may hold one) as the character of the same
// number, so that the JSON is valid UTF-8 whatever the bytes.
void append_json_string(std::string& out, std::string_view text);

// Appends what `d` says as JSON members, without the braces around them,
// for callers that add members of their own: "line", "column", "end_line",
// "end_column" (just after the range's last byte), "severity", "code",
// "message", "stored" (a string, or null when there is none) and "fixes"
// (each a "range" of line, column, end_line and end_column, and its
// "replacement").
void append_json_members(std::string& out, const diagnostic& d);

// Appends the member "related": the notes that belong to found[index]
// (they follow it in `found`, each marked related), each as an object of
// "line", "column", "end_line", "end_column" and "message"; an empty list
// when it has none.
void append_json_related(std::string& out, std::span<const diagnostic> found, std::size_t index);
