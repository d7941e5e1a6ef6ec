// Unknown keys and keys without a value (see check_keys.h).
#include "check_keys.h"

#include <algorithm>
#include <array>

#include "car_layout.h"
#include "key_lookup.h"

namespace {

// Words longer than this are compared with no key: a word more than half
// as long again as the longest key is more edits away from every key than
// nearest_keys allows for its length (a third of it).
constexpr std::size_t LONGEST_TYPO = LONGEST_KEY * 3 / 2;
constexpr std::size_t MOST_SUGGESTIONS = 3;

// Edits (insert, delete, replace, swap two neighbours) that turn `a` into
// `b`, ignoring case, when they are at most `limit`; more than `limit`
// otherwise. Both texts are at most LONGEST_TYPO long.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit)
{
    std::size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart > limit)
        return apart; // as many inserts at the least: not worth the table
    std::array<std::array<std::size_t, LONGEST_TYPO + 1>, LONGEST_TYPO + 1> d;
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t row_best = d[i][0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t change = ascii_lower(a[i - 1]) == ascii_lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && ascii_lower(a[i - 1]) == ascii_lower(b[j - 2]) &&
                ascii_lower(a[i - 2]) == ascii_lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            row_best = std::min(row_best, d[i][j]);
        }
        // A row's best never falls by more than one in the next two rows
        // (a swap), so two rows above the limit end the search.
        if (row_best > limit + 1)
            return row_best - 1;
    }
    return d[a.size()][b.size()];
}

// The keys nearest to `word`: those fewest edits away, when that is few
// for the word's length, and those the word begins.
std::vector<std::string_view> nearest_keys(std::string_view word)
{
    std::vector<std::string_view> nearest;
    // Keys are printable ASCII: a word with other bytes is no typo of one.
    if (word.size() > LONGEST_TYPO ||
        std::any_of(word.begin(), word.end(), [](char c) { return c <= ' ' || c >= 0x7F; }))
        return nearest;
    std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
    std::size_t best = limit + 1;
    for (const car_key& key : CAR_KEYS) {
        std::size_t d = distance(word, key.name, limit);
        if (d > limit)
            continue;
        if (d < best) {
            best = d;
            nearest.clear();
        }
        if (d == best && nearest.size() < MOST_SUGGESTIONS)
            nearest.push_back(key.name);
    }
    // A word that a key begins with (weight, for weight_distribution) is
    // likely that key, however many edits away.
    if (word.size() >= 4)
        for (const car_key& key : CAR_KEYS)
            if (key.name.size() > word.size() && equal_ignoring_case(key.name.substr(0, word.size()), word) &&
                nearest.size() < MOST_SUGGESTIONS &&
                std::find(nearest.begin(), nearest.end(), key.name) == nearest.end())
                nearest.push_back(key.name);
    return nearest;
}

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
void append_choices(message_text& message, const std::vector<std::string_view>& choices)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            message << (i + 1 == choices.size() ? " or " : ", ");
        message << quote(choices[i]);
    }
}

// The tire key whose size sets the record field `word`, if it names one.
std::string_view tire_key_of_field(std::string_view word)
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::tire_word && equal_ignoring_case(stretch.name, word))
            for (const tire_key& tire : TIRE_KEYS)
                if (stretch.name.starts_with(tire.name))
                    return tire.name;
    return {};
}

} // namespace

void report_unknown_key(check_report& report, std::string_view word, std::string_view from_word, text_position at)
{
    message_text message;
    message << quote(word) << " is not a key";
    std::size_t mark = word.find_first_of("=:");
    if (word.starts_with('#') || word.starts_with("//")) {
        message << ": comments start with ';'";
    } else if (mark != std::string_view::npos && find_key_index(word.substr(0, mark)) >= 0) {
        message << ": separate key and value with a space, as in "
                << quote(word.substr(0, mark), " ", trimmed(from_word.substr(mark + 1)));
    } else if (std::string_view tire = tire_key_of_field(word); !tire.empty()) {
        message << ": the tire's width, aspect ratio and rim are set together by " << quote(tire) << ", as in "
                << quote(tire, " ", EXAMPLE_TIRE_SIZE);
    } else if (std::vector<std::string_view> nearest = nearest_keys(word); !nearest.empty()) {
        message << "; did you mean ";
        append_choices(message, nearest);
        message << '?';
    }
    report.add(at, severity::error, code_id::unknown_key, message.take());
}

void report_no_value(check_report& report, std::string_view key, std::string_view after_key, text_position at)
{
    std::string_view value = trimmed(after_key);
    message_text message;
    if (value.empty())
        message << quote(key) << " has no value: write a space and the value after the key";
    else
        only_a_space_separates(message, key, after_key) << ": write " << quote(key, " ", value);
    report.add(at, severity::error, code_id::no_value, message.take());
}
