// A document's check, as the protocol publishes it.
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

// The publishDiagnostics notification for the document's last check.
json published_diagnostics(const open_document& document, const std::string& uri);
