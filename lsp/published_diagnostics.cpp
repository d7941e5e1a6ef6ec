// Publishing a document's check (see published_diagnostics.h).
#include "published_diagnostics.h"

#include <algorithm>

#include "check.h"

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
    return 1;
}

} // namespace

void check_document(open_document& document, const check_options& options)
{
    document.found = check_definition(document.text, options);
    document.ranges.clear();
    document.ranges.reserve(document.found.size());
    position_map map(document.text);
    for (const diagnostic& d : document.found) {
        std::size_t from = map.checker_offset(d.line, d.column);
        std::size_t to = std::max(from, map.checker_offset(d.end_line, d.end_column));
        lsp_position start = map.position_at(from);
        document.ranges.push_back({start, map.position_at(to, rounding::up)});
    }
}

json diagnostic_json(const open_document& document, std::size_t i, const std::string& uri)
{
    const diagnostic& d = document.found[i];
    json protocol = {{"range", range_json(document.ranges[i])},
                     {"severity", protocol_severity(d.level)},
                     {"code", d.code},
                     {"source", "rigcheck"},
                     {"message", d.message}};
    json related = json::array();
    for (std::size_t n = i + 1; n < document.found.size() && document.found[n].related; ++n)
        related.push_back({{"location", {{"uri", uri}, {"range", range_json(document.ranges[n])}}},
                           {"message", document.found[n].message}});
    if (!related.empty())
        protocol["relatedInformation"] = std::move(related);
    return protocol;
}

json published_diagnostics(const open_document& document, const std::string& uri)
{
    json list = json::array();
    for (std::size_t i = 0; i < document.found.size(); ++i)
        if (!document.found[i].related)
            list.push_back(diagnostic_json(document, i, uri));
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", std::move(list)}}}};
}
