// Publishing a document's check (see published_diagnostics.h).
#include "published_diagnostics.h"

#include <algorithm>

#include "append_number.h"
#include "check.h"
#include "check_json.h"

namespace {

// The protocol's severities: a note, harmless but worth knowing, is
// Information rather than the faint Hint.
int protocol_severity(severity level)
{
    switch (level) {
    case severity::error:
        return 1;
    case severity::warning:
        return 2;
    case severity::note:
        return 3;
    }
    // Reached only for a value outside the three named levels, which is then reported as an error.
    return 1;
}

void append_range(std::string& out, const lsp_range& range)
{
    out += "{\"start\":{\"line\":";
    append_number(out, range.start.line);
    out += ",\"character\":";
    append_number(out, range.start.character);
    out += "},\"end\":{\"line\":";
    append_number(out, range.end.line);
    out += ",\"character\":";
    append_number(out, range.end.character);
    out += "}}";
}

// found and ranges must have the same size, as check_document makes them; a diagnostic's notes are
// the run of entries with `related` set directly after it.
void append_diagnostic(std::string& out, const open_document& document, std::size_t i, const std::string& uri)
{
    const diagnostic& d = document.found[i];
    out += "{\"range\":";
    append_range(out, document.ranges[i]);
    out += ",\"severity\":";
    append_number(out, protocol_severity(d.level));
    out += ",\"code\":";
    append_json_string(out, d.code);
    out += ",\"source\":\"rigcheck\",\"message\":";
    append_json_string(out, d.message);
    // The run ends at the first entry that is not related; its first note opens the array, which
    // is closed below only when such a note exists, so a diagnostic with none gets no
    // relatedInformation member.
    for (std::size_t n = i + 1; n < document.found.size() && document.found[n].related; ++n) {
        out += n == i + 1 ? ",\"relatedInformation\":[" : ",";
        out += "{\"location\":{\"uri\":";
        append_json_string(out, uri);
        out += ",\"range\":";
        append_range(out, document.ranges[n]);
        out += "},\"message\":";
        append_json_string(out, document.found[n].message);
        out += "}";
    }
    if (i + 1 < document.found.size() && document.found[i + 1].related)
        out += "]";
    out += "}";
}

} // namespace

void check_document(open_document& document, const check_options& options)
{
    document.found = check_definition(document.text, options);
    // Resized before the walk so that each slot lines up with its diagnostic, the pairing
    // append_diagnostic relies on.
    document.ranges.resize(document.found.size());
    // The diagnostics come in file order, but each related note points
    // back to where a key was first set: the notes are placed by a walk of
    // their own, so that both walks run forward.
    position_map diagnostics(document.text);
    position_map notes(document.text);
    for (std::size_t i = 0; i < document.found.size(); ++i) {
        const diagnostic& d = document.found[i];
        position_map& map = d.related ? notes : diagnostics;
        std::size_t from = map.checker_offset(d.line, d.column);
        // The end is kept no earlier than the start, so a range is never inverted even where the
        // checker's end comes before its start.
        std::size_t to = std::max(from, map.checker_offset(d.end_line, d.end_column));
        lsp_position start = map.position_at(from);
        document.ranges[i] = {start, map.position_at(to, rounding::up)};
    }
}

json diagnostic_json(const open_document& document, std::size_t i, const std::string& uri)
{
    std::string text;
    append_diagnostic(text, document, i, uri);
    // Reading the written text back gives a diagnostic in exactly the form the published
    // notification carries.
    return json::parse(text);
}

void append_published_diagnostics(std::string& out, const open_document& document, const std::string& uri)
{
    // Room for the envelope plus a guess of 300 bytes per diagnostic, so `out` rarely has to grow;
    // it limits nothing.
    out.reserve(out.size() + 256 + 300 * document.found.size());
    out += "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
    append_json_string(out, uri);
    out += ",\"version\":";
    append_number(out, document.version);
    out += ",\"diagnostics\":[";
    bool first = true;
    for (std::size_t i = 0; i < document.found.size(); ++i) {
        // Notes are not published on their own: append_diagnostic nests each one inside the
        // diagnostic before it.
        if (document.found[i].related)
            continue;
        if (!first)
            out += ",";
        first = false;
        append_diagnostic(out, document, i, uri);
    }
    out += "]}}";
}
