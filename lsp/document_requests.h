// The requests that read a document: hover, completion, code actions and
// the outline. Each takes the document as it stands after its last check
// and gives the result member of the reply.
#pragma once

#include <string>

#include "protocol.h"

// On a line that sets a key: the key's facts and what rigsmith stores for
// it; inside a diagnostic's range: the page of its code. Null where there
// is neither.
json hover(const open_document& document, lsp_position at);

// At the first word of a line, every key with its unit and meaning; in the
// value of ftire or rtire, a tire size to fill in (a snippet where the
// client takes them).
json completion(const open_document& document, lsp_position at, bool snippets);

// For each diagnostic that touches `range` or that the request's
// `context` names: its fix as a quick fix, and a comment that silences it
// on its line (or, for a problem of the whole text, in the file) where
// comments can.
json code_actions(const open_document& document, const std::string& uri, const lsp_range& range,
                  const json& context);

// The groups of the record with the keys that the text sets in each, in
// the text's order under each group.
json document_symbols(const open_document& document);
