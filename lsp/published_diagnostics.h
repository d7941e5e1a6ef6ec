// A document's check, as the protocol publishes it.
//
// The diagnostics are published after every change, so their JSON is
// written straight into the message's text with the checker's own string
// escaping, rather than built as a tree of objects first: for a text with
// a problem on each of its 256 lines that is most of the time an edit
// costs.
#pragma once

#include <string>

#include "protocol.h"

// Checks the document's text and places each diagnostic in the protocol's
// positions.
void check_document(open_document& document, const check_options& options);

// The protocol's form of the diagnostic found[i] (not a related note):
// range, severity, code, source and message, and the notes that follow it
// (where a duplicate key was first set) as its related information.
json diagnostic_json(const open_document& document, std::size_t i, const std::string& uri);

// Appends the text of the publishDiagnostics notification for the
// document's last check to `out`.
void append_published_diagnostics(std::string& out, const open_document& document, const std::string& uri);
