// Unit words (see unit_words.h).
#include "unit_words.h"

#include <algorithm>

#include "car_layout.h"

namespace {

// Longer than any unit word: a longer text is no unit, and is not folded.
constexpr std::size_t LONGEST_UNIT_WORD = 15;

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// Left out when folding: the ways people join the parts of a unit.
constexpr bool is_joiner(char c) { return c == ' ' || c == '-' || c == '.' || c == '\t'; }

constexpr std::string_view MIDDLE_DOT = "\xC2\xB7";

constexpr bool folded(std::string_view word)
{
    return !word.empty() && word.size() <= LONGEST_UNIT_WORD && word.find(MIDDLE_DOT) == std::string_view::npos &&
           std::none_of(word.begin(), word.end(), [](char c) { return is_upper(c) || is_joiner(c); });
}

constexpr bool measures_a_key_unit(const unit_word& row)
{
    return std::any_of(KEY_UNITS.begin(), KEY_UNITS.end(), [&](const key_unit& k) { return k.unit == row.key_unit; });
}

// The index of the row written so, or UNIT_WORDS.size(). An index, not a
// pointer: GCC cannot compare pointers into a table at compile time when
// the build is instrumented for the sanitizers.
constexpr std::size_t row_written(std::string_view written)
{
    for (std::size_t i = 0; i < UNIT_WORDS.size(); ++i)
        if (UNIT_WORDS[i].written == written)
            return i;
    return UNIT_WORDS.size();
}

// Each row once, folded, in a unit some key is in; the other meaning of
// an ambiguous word a row of the same quantity that names itself.
consteval bool unit_words_well_formed()
{
    for (std::size_t i = 0; i < UNIT_WORDS.size(); ++i) {
        const unit_word& row = UNIT_WORDS[i];
        if (!folded(row.written) || !measures_a_key_unit(row) || !(row.factor > 0) ||
            row_written(row.written) != i)
            return false;
        if (row.other.empty())
            continue;
        const std::size_t other = row_written(row.other);
        if (row.taken.empty() || other == UNIT_WORDS.size() || UNIT_WORDS[other].taken.empty() ||
            UNIT_WORDS[other].key_unit != row.key_unit)
            return false;
    }
    return true;
}
static_assert(unit_words_well_formed());

// Every unit of KEY_UNITS is a key's unit, and has its own word at factor 1.
consteval bool key_units_are_the_tables()
{
    for (const key_unit& k : KEY_UNITS) {
        bool used = false;
        for (const record_stretch& stretch : RECORD_LAYOUT)
            used = used || (stretch.kind == stretch_kind::key_word && stretch.unit == k.unit);
        bool own = false;
        for (const unit_word& row : UNIT_WORDS)
            own = own || (row.key_unit == k.unit && row.factor == 1);
        if (!used || !own)
            return false;
    }
    return true;
}
static_assert(key_units_are_the_tables());

// A key in a physical unit has a plausible range: a value in another unit
// is then also found when no unit word says so.
consteval bool physical_keys_have_ranges()
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && !quantity_of(stretch.unit).empty() && !stretch.plausible.given)
            return false;
    return true;
}
static_assert(physical_keys_have_ranges());

} // namespace

const unit_word* find_unit_word(std::string_view text)
{
    if (text.size() > 2 * LONGEST_UNIT_WORD)
        return nullptr; // too long even with a joiner between every two characters
    char folded_text[LONGEST_UNIT_WORD];
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (is_joiner(c))
            continue;
        if (c == MIDDLE_DOT[0] && text.substr(i).starts_with(MIDDLE_DOT)) {
            ++i;
            continue;
        }
        if (length == LONGEST_UNIT_WORD)
            return nullptr;
        folded_text[length++] = is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (length == 0)
        return nullptr;
    // The first letter and the length rule out nearly every row before
    // any comparison: a text may hold a unit word on each of 256 lines.
    for (const unit_word& row : UNIT_WORDS)
        if (row.written.size() == length && row.written[0] == folded_text[0] &&
            row.written == std::string_view(folded_text, length))
            return &row;
    return nullptr;
}

