// Applying fixes (see apply_fixes.h).
#include "apply_fixes.h"

#include <algorithm>
#include <utility>

#include "check.h"

namespace {

// One fix as a byte range [from, to) of the text and the text that replaces it; from equals to for
// an insertion.
struct edit {
    std::size_t from;
    std::size_t to;
    std::string_view replacement;
};

} // namespace

std::string apply_fixes(std::string_view bytes, std::span<const diagnostic> found, std::size_t* applied)
{
    // Lines as the checker counts them: an LF ends one.
    std::vector<std::size_t> starts{0};
    // starts[n] is where line n + 1 begins: for "ab\ncd" it is {0, 3}.
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
        starts.push_back(at + 1);
    std::vector<edit> edits;
    for (const diagnostic& d : found) {
        for (const text_fix& fix : d.fixes) {
            auto line = static_cast<std::size_t>(fix.line - 1);
            // A fix is dropped when it names no line of the text, has a column below 1, or ends
            // before it starts.
            if (fix.line < 1 || line >= starts.size() || fix.column < 1 || fix.end_column < fix.column)
                continue;
            std::size_t from = starts[line] + static_cast<std::size_t>(fix.column - 1);
            std::size_t to = starts[line] + static_cast<std::size_t>(fix.end_column - 1);
            if (to <= bytes.size())
                edits.push_back({from, to, fix.replacement});
        }
    }
    // The stable sort keeps fixes that start at the same offset in the order they were found, so
    // two insertions there both go in, in that order.
    std::stable_sort(edits.begin(), edits.end(), [](const edit& a, const edit& b) { return a.from < b.from; });
    std::string fixed;
    fixed.reserve(bytes.size() + 64);
    std::size_t done = 0;
    std::size_t count = 0;
    for (const edit& e : edits) {
        if (e.from < done)
            continue; // overlaps the edit before
        fixed.append(bytes.substr(done, e.from - done));
        fixed.append(e.replacement);
        done = e.to;
        ++count;
    }
    fixed.append(bytes.substr(done));
    if (applied != nullptr)
        *applied = count;
    return fixed;
}

fixed_definition fix_definition(std::string_view bytes, const check_options& options)
{
    // Each round only removes what a check finds; in practice the first
    // round leaves nothing to fix, and overlapping fixes take one more.
    constexpr int MOST_ROUNDS = 4;
    fixed_definition result{std::string(bytes), check_definition(bytes, options), 0};
    for (int round = 0; round < MOST_ROUNDS; ++round) {
        if (std::none_of(result.found.begin(), result.found.end(), [](const diagnostic& d) { return !d.fixes.empty(); }))
            break;
        std::size_t applied = 0;
        std::string next = apply_fixes(result.bytes, result.found, &applied);
        // A round whose fixes leave the text unchanged ends the loop instead of checking the same
        // text again.
        if (next == result.bytes)
            break;
        result.found = check_definition(next, options);
        result.bytes = std::move(next);
        result.applied += applied;
    }
    return result;
}
