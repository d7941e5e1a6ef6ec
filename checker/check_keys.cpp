// Unknown keys and keys without a value (see check_keys.h).
#include "check_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "car_layout.h"
#include "deletion_variants.h"
#include "key_lookup.h"
#include "other_key_names.h"
#include "white_space.h"

namespace {

// The bit of a character in a name's character set: letters of either
// case, digits and '_' each their own; the few other printable characters
// share the rest, which only weakens the filter below.
constexpr unsigned char_bit(char c)
{
    c = ascii_lower(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned>(c - 'a');
    if (c >= '0' && c <= '9')
        return 26 + static_cast<unsigned>(c - '0');
    return c == '_' ? 36 : 37 + static_cast<unsigned char>(c) % 27;
}

constexpr std::uint64_t char_set(std::string_view text)
{
    std::uint64_t set = 0;
    for (char c : text)
        set |= std::uint64_t{1} << char_bit(c);
    return set;
}

// The members of a char_set, counted without a call: the build may not
// assume the processor's own instruction.
constexpr std::size_t set_size(std::uint64_t set)
{
    set -= (set >> 1) & 0x5555555555555555u;
    set = (set & 0x3333333333333333u) + ((set >> 2) & 0x3333333333333333u);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((set * 0x0101010101010101u) >> 56);
}

// Whether a name whose char_set differs from the word's in `differ` may
// be `edits` edits away: one edit changes at most two members.
constexpr bool may_be_within(std::uint64_t differ, std::size_t edits)
{
    return set_size(differ) <= 2 * edits;
}

// The characters that names are made of, each a slot of its own in a
// word's positions (see typo); every other character has the last slot,
// which no name asks for.
constexpr std::size_t NAME_CHAR_COUNT = 26 + 10 + 1;
constexpr std::array<std::uint8_t, 128> NAME_CHAR_SLOT = [] {
    std::array<std::uint8_t, 128> slots{};
    for (std::size_t c = 0; c < slots.size(); ++c)
        slots[c] = NAME_CHAR_COUNT;
    for (char c = 'a'; c <= 'z'; ++c)
        slots[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a');
    for (char c = '0'; c <= '9'; ++c)
        slots[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(26 + c - '0');
    slots['_'] = 36;
    return slots;
}();

constexpr bool made_of_name_chars(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 128 && NAME_CHAR_SLOT[static_cast<std::size_t>(c)] < NAME_CHAR_COUNT;
    });
}

// A name that a word may be a misspelling of: a key, or another name of
// one (other_key_names.h), with what rules it out cheaply.
struct candidate {
    std::string_view name;
    std::uint64_t chars;            // char_set(name)
    std::array<std::int16_t, 2> keys; // indices in CAR_KEYS; -1 for none
};

inline constexpr std::size_t CANDIDATE_COUNT = KEY_COUNT + std::size(OTHER_KEY_NAMES);

constexpr std::array<candidate, CANDIDATE_COUNT> CANDIDATES = [] {
    std::array<candidate, CANDIDATE_COUNT> all{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        all[i] = {CAR_KEYS[i].name, char_set(CAR_KEYS[i].name), {static_cast<std::int16_t>(i), -1}};
    for (std::size_t i = 0; i < std::size(OTHER_KEY_NAMES); ++i) {
        const other_key_name& other = OTHER_KEY_NAMES[i];
        all[KEY_COUNT + i] = {other.name, char_set(other.name),
                              {static_cast<std::int16_t>(find_key_index(other.keys[0])),
                               static_cast<std::int16_t>(other.keys[1].empty() ? -1 : find_key_index(other.keys[1]))}};
    }
    return all;
}();

static_assert(std::all_of(CANDIDATES.begin(), CANDIDATES.end(),
                          [](const candidate& c) { return made_of_name_chars(c.name); }),
              "names are lower case letters, digits and '_'");

constexpr std::size_t LONGEST_CANDIDATE = [] {
    std::size_t longest = 0;
    for (const candidate& c : CANDIDATES)
        longest = std::max(longest, c.name.size());
    return longest;
}();

// The candidates by length, shortest first (in table order within one
// length), and where those of each length start: only names whose length
// is within the edits allowed are looked at.
constexpr std::array<std::uint8_t, CANDIDATE_COUNT> BY_LENGTH = [] {
    std::array<std::uint8_t, CANDIDATE_COUNT> order{};
    std::size_t next = 0;
    for (std::size_t length = 0; length <= LONGEST_CANDIDATE; ++length)
        for (std::size_t i = 0; i < CANDIDATE_COUNT; ++i)
            if (CANDIDATES[i].name.size() == length)
                order[next++] = static_cast<std::uint8_t>(i);
    return order;
}();
static_assert(CANDIDATE_COUNT <= 255, "a candidate's index fits a byte");

// Their char_sets in that order, looked at one after another.
constexpr std::array<std::uint64_t, CANDIDATE_COUNT> CHARS_BY_LENGTH = [] {
    std::array<std::uint64_t, CANDIDATE_COUNT> chars{};
    for (std::size_t at = 0; at < CANDIDATE_COUNT; ++at)
        chars[at] = CANDIDATES[BY_LENGTH[at]].chars;
    return chars;
}();

constexpr std::array<std::uint8_t, LONGEST_CANDIDATE + 2> FIRST_OF_LENGTH = [] {
    std::array<std::uint8_t, LONGEST_CANDIDATE + 2> first{};
    for (std::size_t length = 0; length <= LONGEST_CANDIDATE + 1; ++length)
        for (std::size_t i = 0; i < CANDIDATE_COUNT; ++i)
            if (CANDIDATES[i].name.size() < length)
                ++first[length];
    return first;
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

// The keys in the order of their names' bytes: those a word begins are
// found together, by a binary search.
constexpr std::array<std::uint8_t, KEY_COUNT> KEYS_BY_NAME = [] {
    std::array<std::uint8_t, KEY_COUNT> order{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i)
        order[i] = static_cast<std::uint8_t>(i);
    std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) { return CAR_KEYS[a].name < CAR_KEYS[b].name; });
    return order;
}();

// Where the keys of each first byte start in KEYS_BY_NAME: a binary search
// among those alone compares the word with a few names, not seven.
constexpr std::array<std::uint8_t, 129> KEYS_BY_FIRST_BYTE = [] {
    std::array<std::uint8_t, 129> first{};
    for (std::size_t c = 0; c <= 128; ++c)
        for (std::size_t i = 0; i < KEY_COUNT; ++i)
            if (static_cast<unsigned char>(CAR_KEYS[i].name.front()) < c)
                ++first[c];
    return first;
}();

// Words longer than this are compared with no name: a word more than half
// as long again as the longest name is more edits away from every name
// than nearest_keys allows for its length (a third of it).
constexpr std::size_t LONGEST_TYPO = LONGEST_CANDIDATE * 3 / 2;
constexpr std::size_t MOST_SUGGESTIONS = 3;

// A word ready to be compared with many names: lower case, and for each
// character the positions where it stands in the word, one bit each.
struct typo {
    std::string_view text;
    std::array<std::uint64_t, NAME_CHAR_COUNT + 1> positions; // by NAME_CHAR_SLOT
};
static_assert(LONGEST_TYPO <= 64, "a word's positions fit in 64 bits");
static_assert(LONGEST_TYPO <= LONGEST_VARIANT_TEXT, "a word's variants are hashed");

// Edits (insert, delete, replace, swap two neighbours) that turn the word
// into `name`, both texts at most LONGEST_TYPO long and the word not empty;
// bound + 1 as soon as it is sure to be more than `bound`.
//
// The table of a plain edit distance, a column per character of the name,
// computed a whole column at a time: each column as the differences from
// one cell to the next, in two bit vectors (up by one, down by one), which
// a few word operations turn into the next column (a bit-parallel edit
// distance with swaps, after Myers and Hyyro). Some twenty operations a
// character of the name, where the table would take a dozen for each of
// its cells.
//
// One column changes the last row's value by at most one: once that value
// exceeds the bound by more than the columns left, the name is out of
// reach, and most names that get this far are ruled out within a few
// characters.
std::size_t distance(const typo& word, std::string_view name, std::size_t bound)
{
    std::size_t m = word.text.size();
    const std::uint64_t last = std::uint64_t{1} << (m - 1);
    std::uint64_t up = ~std::uint64_t{0}; // the first column counts up 0, 1, 2, ...
    std::uint64_t down = 0;
    std::uint64_t diagonal_zero = 0; // cells equal to their upper-left neighbour, in the last column
    std::uint64_t last_match = 0;
    std::size_t score = m;
    std::size_t left = name.size();
    for (char c : name) {
        std::uint64_t match = word.positions[NAME_CHAR_SLOT[static_cast<unsigned char>(c)]];
        std::uint64_t swap = ((~diagonal_zero & match) << 1) & last_match;
        diagonal_zero = (((match & up) + up) ^ up) | match | down | swap;
        std::uint64_t row_up = down | ~(diagonal_zero | up);
        std::uint64_t row_down = up & diagonal_zero;
        if (row_up & last)
            ++score;
        else if (row_down & last)
            --score;
        row_up = (row_up << 1) | 1;
        row_down <<= 1;
        up = row_down | ~(diagonal_zero | row_up);
        down = row_up & diagonal_zero;
        last_match = match;
        if (score > bound + --left)
            return bound + 1;
    }
    return score;
}

// Whether `word` and `name` are the same but for one edit at most, as
// distance() says with a bound of one, and far cheaper: an edit leaves
// the texts equal before it and after it, so that comparing their starts
// and their ends, a few operations a character, tells.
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

using candidate_list = std::array<std::uint8_t, CANDIDATE_COUNT>;

// The candidates equal to `word` (lower case, LONGEST_TYPO at most) if any
// are, else those one edit from it, into `hits`; how many. Checking runs
// on every keystroke in an editor, and a text may hold a misspelling on
// each of its 256 lines, nearly all of them one edit from their key: the
// names that may be are looked up (deletion_variants.h), not searched for.
std::size_t names_within_one_edit(std::string_view word, candidate_list& hits)
{
    std::size_t count = 0;
    bool equal = false;
    for_each_variant_match(CANDIDATE_VARIANTS, word, [&](std::uint8_t i) {
        // Met again: taken once, and compared again only if it was no
        // hit, which is rare.
        if (std::find(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count), i) ==
                hits.begin() + static_cast<std::ptrdiff_t>(count) &&
            within_one_edit(word, CANDIDATES[i].name)) {
            hits[count++] = i;
            equal = equal || CANDIDATES[i].name == word;
        }
    });
    if (equal)
        count = static_cast<std::size_t>(
            std::remove_if(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count),
                           [word](std::uint8_t i) { return CANDIDATES[i].name != word; }) -
            hits.begin());
    return count;
}

// The candidates fewest edits from `word` (lower case, LONGEST_TYPO at
// most, none within one edit), when that is two to `limit`, into `hits`;
// how many. The edits allowed grow one at a time, and the first number
// that reaches any name is the best: a name within `edits` would have
// passed the filters of every smaller number, so those found are all
// exactly `edits` away. A name is ruled out by its length or by its
// characters before any edits are counted: one edit changes the length by
// at most one and the set of characters by at most two members.
std::size_t names_at_fewest_edits(std::string_view word, std::size_t limit, candidate_list& hits)
{
    std::uint64_t chars = char_set(word);
    typo typed{word, {}};
    for (std::size_t i = 0; i < word.size(); ++i)
        typed.positions[NAME_CHAR_SLOT[static_cast<unsigned char>(word[i])]] |= std::uint64_t{1} << i;
    std::size_t count = 0;
    for (std::size_t edits = 2; edits <= limit && count == 0; ++edits)
        for (std::size_t length = word.size() > edits ? word.size() - edits : 0;
             length <= std::min(word.size() + edits, LONGEST_CANDIDATE); ++length)
            for (std::size_t at = FIRST_OF_LENGTH[length]; at < FIRST_OF_LENGTH[length + 1]; ++at)
                if (may_be_within(CHARS_BY_LENGTH[at] ^ chars, edits) &&
                    distance(typed, CANDIDATES[BY_LENGTH[at]].name, edits) <= edits)
                    hits[count++] = BY_LENGTH[at];
    return count;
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
    std::array<char, LONGEST_TYPO> lowered;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c <= ' ' || c >= 0x7F)
            return nearest;
        lowered[i] = ascii_lower(c);
    }
    std::string_view lower(lowered.data(), word.size());
    candidate_list hits;
    std::size_t hit_count = names_within_one_edit(lower, hits);
    if (hit_count == 0)
        hit_count = names_at_fewest_edits(lower, word.size() / 3, hits);
    // In table order, as the keys are listed everywhere else.
    std::sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(hit_count));
    for (std::size_t i = 0; i < hit_count; ++i)
        for (std::int16_t key : CANDIDATES[hits[i]].keys)
            add_suggestion(nearest, key);
    // A word that a key begins with (weight, for weight_distribution) is
    // likely that key, however many edits away.
    if (word.size() >= 4 && word.size() < LONGEST_CANDIDATE) {
        std::size_t begun = 0;
        auto lead = static_cast<unsigned char>(lower.front()); // printable ASCII, as checked above
        auto last = KEYS_BY_NAME.begin() + KEYS_BY_FIRST_BYTE[lead + 1];
        auto first = std::lower_bound(KEYS_BY_NAME.begin() + KEYS_BY_FIRST_BYTE[lead], last, lower,
                                      [](std::uint8_t key, std::string_view text) { return CAR_KEYS[key].name < text; });
        // Longer than the word: one equal to it would have been found as a key.
        for (auto at = first; at != last && CAR_KEYS[*at].name.starts_with(lower); ++at)
            if (CAR_KEYS[*at].name.size() > lower.size())
                hits[begun++] = *at;
        std::sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(begun));
        for (std::size_t i = 0; i < begun; ++i)
            add_suggestion(nearest, hits[i]);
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
    // Found a byte at a time: find_first_of would search "=:" for each.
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
    report.add({at, word.size()}, severity::error, code_id::unknown_key, message.text());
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
    report.add({at, between}, severity::error, code_id::no_value, message.text());
    if (!value.empty())
        report.add_fix({at, between}, " ");
}
