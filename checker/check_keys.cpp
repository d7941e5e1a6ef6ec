// Unknown keys and keys without a value (see check_keys.h).
#include "check_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "car_layout.h"
#include "deletion_variants.h"
#include "key_lookup.h"
#include "other_key_names.h"
#include "white_space.h"

namespace {

// A name that a word may be a misspelling of: a key, or another name of
// one (other_key_names.h).
struct candidate {
    std::string_view name;
    std::array<std::int16_t, 2> keys; // indices in CAR_KEYS; -1 for none
};

inline constexpr std::size_t CANDIDATE_COUNT = KEY_COUNT + std::size(OTHER_KEY_NAMES);

constexpr std::array<candidate, CANDIDATE_COUNT> CANDIDATES = [] {
    std::array<candidate, CANDIDATE_COUNT> all{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        all[i] = {CAR_KEYS[i].name, {static_cast<std::int16_t>(i), -1}};
    for (std::size_t i = 0; i < std::size(OTHER_KEY_NAMES); ++i) {
        const other_key_name& other = OTHER_KEY_NAMES[i];
        all[KEY_COUNT + i] = {other.name,
                              {static_cast<std::int16_t>(find_key_index(other.keys[0])),
                               static_cast<std::int16_t>(other.keys[1].empty() ? -1 : find_key_index(other.keys[1]))}};
    }
    return all;
}();
static_assert(CANDIDATE_COUNT <= 255, "a candidate's index fits a byte");

constexpr std::size_t LONGEST_CANDIDATE = [] {
    std::size_t longest = 0;
    for (const candidate& c : CANDIDATES)
        longest = std::max(longest, c.name.size());
    return longest;
}();

// Every candidate's deletion variants (deletion_variants.h): the names
// one edit from a word, found by lookup.
constexpr std::array<std::string_view, CANDIDATE_COUNT> CANDIDATE_NAMES = [] {
    std::array<std::string_view, CANDIDATE_COUNT> names{};
    for (std::size_t i = 0; i < CANDIDATE_COUNT; ++i)
        names[i] = CANDIDATES[i].name;
    return names;
}();
constexpr auto CANDIDATE_VARIANTS = make_variant_table<variant_count(CANDIDATE_NAMES)>(CANDIDATE_NAMES);
static_assert(variant_count(CANDIDATE_NAMES) * 2 < VARIANT_BUCKETS, "most buckets hold one variant at most");

// The keys in the order of their names' bytes.
constexpr std::array<std::uint8_t, KEY_COUNT> KEYS_BY_NAME = [] {
    std::array<std::uint8_t, KEY_COUNT> order{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        order[i] = static_cast<std::uint8_t>(i);
    std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) { return CAR_KEYS[a].name < CAR_KEYS[b].name; });
    return order;
}();
static_assert(KEY_COUNT <= 255, "a key's index fits a byte");

// Words longer than this are compared with no name: a word more than half
// as long again as the longest name is more edits away from every name
// than nearest_keys allows for its length (a third of it).
constexpr std::size_t LONGEST_TYPO = LONGEST_CANDIDATE * 3 / 2;
constexpr std::size_t MOST_SUGGESTIONS = 3;
static_assert(LONGEST_TYPO <= LONGEST_VARIANT_TEXT, "a word's variants are hashed");

// The edits (a byte inserted, deleted or replaced, or two neighbours
// swapped) that turn `word` into `name`, both at most LONGEST_TYPO long;
// bound + 1 as soon as it is sure to be more than `bound`. The table of
// edits is made a row (a byte of the word) at a time: no cell is less
// than the least of the row above it, so a row whose every cell is more
// than the bound ends the search, and a length that differs by more than
// the bound never starts it.
std::size_t edit_distance(std::string_view word, std::string_view name, std::size_t bound)
{
    std::size_t n = name.size();
    if ((word.size() > n ? word.size() - n : n - word.size()) > bound)
        return bound + 1;
    // Row i of the table is rows[i % 3]: a swap looks two rows up.
    std::array<std::array<std::size_t, LONGEST_TYPO + 1>, 3> rows{};
    for (std::size_t j = 0; j <= n; ++j)
        rows[0][j] = j;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        auto& cells = rows[i % 3];
        const auto& up = rows[(i - 1) % 3];
        const auto& two_up = rows[(i + 1) % 3];
        cells[0] = i;
        std::size_t least = i;
        for (std::size_t j = 1; j <= n; ++j) {
            cells[j] = std::min({up[j] + 1, cells[j - 1] + 1, up[j - 1] + (word[i - 1] == name[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && word[i - 1] == name[j - 2] && word[i - 2] == name[j - 1])
                cells[j] = std::min(cells[j], two_up[j - 2] + 1);
            least = std::min(least, cells[j]);
        }
        if (least > bound)
            return bound + 1;
    }
    return std::min(rows[word.size() % 3][n], bound + 1);
}

// Whether `word` and `name` are the same but for one edit at most, as
// edit_distance() says with a bound of one: an edit leaves the texts equal
// before it and after it, so that comparing their starts and their ends
// tells.
bool within_one_edit(std::string_view word, std::string_view name)
{
    // A byte taken from the longer is one added to the shorter.
    std::string_view shorter = word.size() <= name.size() ? word : name;
    std::string_view longer = word.size() <= name.size() ? name : word;
    std::size_t n = shorter.size();
    if (longer.size() - n > 1)
        return false;
    std::size_t start = 0;
    while (start < n && shorter[start] == longer[start])
        ++start;
    // The common end, short of the common start within the shorter.
    std::size_t end = 0;
    while (end < n - start && shorter[n - 1 - end] == longer[longer.size() - 1 - end])
        ++end;
    if (start + end == n) // equal, or one byte added
        return true;
    if (longer.size() != n)
        return false;
    // One byte replaced, or two neighbours swapped.
    return start + end + 1 == n ||
           (start + end + 2 == n && shorter[start] == longer[start + 1] && shorter[start + 1] == longer[start]);
}

// The keys suggested for a word, nearest first.
struct suggestions {
    std::array<std::string_view, MOST_SUGGESTIONS> names;
    std::size_t count = 0;

    bool empty() const { return count == 0; }
    const std::string_view* begin() const { return names.data(); }
    const std::string_view* end() const { return names.data() + count; }
};

void add_suggestion(suggestions& nearest, int key)
{
    if (key < 0 || nearest.count >= MOST_SUGGESTIONS)
        return;
    std::string_view name = CAR_KEYS[static_cast<std::size_t>(key)].name;
    if (std::find(nearest.begin(), nearest.end(), name) == nearest.end())
        nearest.names[nearest.count++] = name;
}

// Indices in CANDIDATES, each once at most: a few, nearly always.
struct candidate_list {
    std::array<std::uint8_t, CANDIDATE_COUNT> at;
    std::size_t count = 0;

    std::uint8_t* begin() { return at.data(); }
    std::uint8_t* end() { return at.data() + count; }
    void push_back(std::uint8_t i) { at[count++] = i; }
};

// The candidates equal to `word` (lower case, LONGEST_TYPO at most) if any
// are, else those one edit from it. A text may hold a misspelling on each
// of its 256 lines, nearly all of them one edit from their key: the names
// that may be are looked up (deletion_variants.h), not searched for.
candidate_list names_within_one_edit(std::string_view word)
{
    candidate_list hits;
    for_each_variant_match(CANDIDATE_VARIANTS, word, [&](std::uint8_t i) {
        if (std::find(hits.begin(), hits.end(), i) == hits.end() && within_one_edit(word, CANDIDATES[i].name))
            hits.push_back(i);
    });
    auto equal = [word](std::uint8_t i) { return CANDIDATES[i].name == word; };
    if (std::any_of(hits.begin(), hits.end(), equal))
        hits.count = static_cast<std::size_t>(std::remove_if(hits.begin(), hits.end(), [&](std::uint8_t i) { return !equal(i); }) - hits.begin());
    return hits;
}

// The candidates fewest edits from `word` (lower case, LONGEST_TYPO at
// most), when that is `limit` or fewer.
candidate_list names_at_fewest_edits(std::string_view word, std::size_t limit)
{
    candidate_list hits;
    std::size_t fewest = limit;
    for (std::size_t i = 0; i < CANDIDATE_COUNT; ++i) {
        std::size_t edits = edit_distance(word, CANDIDATES[i].name, fewest);
        if (edits > fewest)
            continue;
        if (edits < fewest)
            hits.count = 0;
        fewest = edits;
        hits.push_back(static_cast<std::uint8_t>(i));
    }
    return hits;
}

// The keys nearest to `word`: those of the names fewest edits away, when
// that is few for the word's length (a third of it, one at least), and
// those the word begins.
suggestions nearest_keys(std::string_view word)
{
    suggestions nearest;
    // Keys are printable ASCII: a word with other bytes is no typo of one.
    if (word.size() > LONGEST_TYPO)
        return nearest;
    std::string lower(word);
    for (char& c : lower) {
        if (c <= ' ' || c >= 0x7F)
            return nearest;
        c = ascii_lower(c);
    }
    candidate_list hits = names_within_one_edit(lower);
    if (hits.count == 0)
        hits = names_at_fewest_edits(lower, word.size() / 3);
    // In table order, as the keys are listed everywhere else.
    std::sort(hits.begin(), hits.end());
    for (std::uint8_t i : hits)
        for (std::int16_t key : CANDIDATES[i].keys)
            add_suggestion(nearest, key);
    // A word that a key begins with (weight, for weight_distribution) is
    // likely that key, however many edits away; one equal to it would have
    // been found as a key. Those keys stand together in name order.
    if (word.size() >= 4 && word.size() < LONGEST_CANDIDATE) {
        std::vector<std::uint8_t> begun;
        auto first = std::lower_bound(KEYS_BY_NAME.begin(), KEYS_BY_NAME.end(), lower,
                                      [](std::uint8_t key, std::string_view text) { return CAR_KEYS[key].name < text; });
        for (auto at = first; at != KEYS_BY_NAME.end() && CAR_KEYS[*at].name.starts_with(lower); ++at)
            if (CAR_KEYS[*at].name.size() > lower.size())
                begun.push_back(*at);
        std::sort(begun.begin(), begun.end());
        for (std::uint8_t key : begun)
            add_suggestion(nearest, key);
    }
    return nearest;
}

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
void append_choices(message_text& message, const suggestions& choices)
{
    for (std::size_t i = 0; i < choices.count; ++i) {
        if (i > 0)
            message << (i + 1 == choices.count ? " or " : ", ");
        message << quote(choices.names[i]);
    }
}

// The tire key whose size sets the record field `word`, if it names one.
std::string_view tire_key_of_field(std::string_view word)
{
    if (word.size() < 6 || ascii_lower(word[1]) != 't' || word[5] != '_')
        return {}; // the fields are named ftire_... and rtire_...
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
    auto marked = std::find_if(word.begin(), word.end(), [](char c) { return c == '=' || c == ':'; });
    std::size_t mark = marked == word.end() ? std::string_view::npos : static_cast<std::size_t>(marked - word.begin());
    // A key and its value joined by a space that is none for rigsmith.
    auto wide = std::find_if(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    auto joined_at = static_cast<std::size_t>(wide - word.begin());
    const space_lookalike* joint = space_lookalike_at(word.substr(joined_at));
    suggestions nearest;
    text_range fixed{at, 0}; // what a certain fix replaces by a space; none when empty
    if (joint != nullptr && find_key_index(word.substr(0, joined_at)) >= 0) {
        fixed = {shifted(at, joined_at), joint->bytes.size()};
        std::string_view key = word.substr(0, joined_at);
        message << ": ";
        only_a_space_separates(message, key, word.substr(joined_at))
            << "; write " << quote(key, " ", trimmed(from_word.substr(joined_at + joint->bytes.size())));
    } else if (word.starts_with('#') || word.starts_with("//")) {
        message << ": comments start with ';'";
    } else if (mark != std::string_view::npos && find_key_index(word.substr(0, mark)) >= 0) {
        // "mass=1500", "mass= 1500": the mark and the white space after it.
        std::size_t end = mark + 1;
        while (end < from_word.size() && is_white(from_word[end]))
            ++end;
        if (end < from_word.size() && from_word[end] != ';')
            fixed = {shifted(at, mark), end - mark};
        message << ": separate key and value with a space, as in "
                << quote(word.substr(0, mark), " ", trimmed(from_word.substr(mark + 1)));
    } else if (std::string_view tire = tire_key_of_field(word); !tire.empty()) {
        message << ": the tire's width, aspect ratio and rim are set together by " << quote(tire) << ", as in "
                << quote(tire, " ", EXAMPLE_TIRE_SIZE);
    } else if (nearest = nearest_keys(word); !nearest.empty()) {
        message << "; did you mean ";
        append_choices(message, nearest);
        message << '?';
    }
    report.add({at, word.size()}, severity::error, code_id::unknown_key, std::move(message).text());
    if (fixed.length > 0)
        report.add_fix(fixed, " ");
    else if (nearest.count == 1) // one key is nearest: what was meant
        report.add_fix({at, word.size()}, std::string(nearest.names[0]));
}

void report_no_value(check_report& report, std::string_view key, std::string_view after_key, text_position at)
{
    std::string_view value = trimmed(after_key);
    message_text message;
    if (value.empty())
        message << quote(key) << " has no value: write a space and the value after the key";
    else
        only_a_space_separates(message, key, after_key) << ": write " << quote(key, " ", value);
    // The range is what stands between the key and its value (a tab, a
    // look-alike of a space), or the byte after a key with no value.
    auto between = value.empty() ? 1 : static_cast<std::size_t>(value.data() - after_key.data());
    report.add({at, between}, severity::error, code_id::no_value, std::move(message).text());
    if (!value.empty())
        report.add_fix({at, between}, " ");
}
