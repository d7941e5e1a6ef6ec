// The lookup of names that may be one edit from a word.
#include "deletion_variants.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Short and long names, names one edit from each other, and runs of one
// byte, where taking out any of the run leaves the same text.
constexpr std::array<std::string_view, 7> NAMES = {"g1", "g2", "mass", "rspoiler2", "weight_distribution", "aab", "x"};
constexpr auto TABLE = make_variant_table<variant_count(NAMES)>(NAMES);

std::vector<std::size_t> found_for(std::string_view word)
{
    std::vector<std::size_t> found;
    for_each_variant_match(TABLE, word, [&](std::uint8_t n) { found.push_back(n); });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<std::string> one_edit_from(std::string_view name)
{
    std::vector<std::string> words{std::string(name)};
    for (std::size_t i = 0; i <= name.size(); ++i)
        for (char c : {'a', '_', '9'}) {
            std::string inserted(name);
            inserted.insert(i, 1, c);
            words.push_back(inserted);
            if (i < name.size()) {
                std::string replaced(name);
                replaced[i] = c;
                words.push_back(replaced);
            }
        }
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::string deleted(name);
        deleted.erase(i, 1);
        words.push_back(deleted);
        if (i + 1 < name.size()) {
            std::string swapped(name);
            std::swap(swapped[i], swapped[i + 1]);
            words.push_back(swapped);
        }
    }
    return words;
}

TEST(DeletionVariants, FindEveryNameOneEditAway)
{
    // Every kind of edit at every place, both ends included.
    for (std::size_t n = 0; n < NAMES.size(); ++n)
        for (const std::string& word : one_edit_from(NAMES[n])) {
            std::vector<std::size_t> found = found_for(word);
            EXPECT_TRUE(std::find(found.begin(), found.end(), n) != found.end()) << NAMES[n] << " from " << word;
        }
}

TEST(DeletionVariants, FindFewOthers)
{
    const struct {
        std::string_view word;
        std::vector<std::size_t> found;
    } cases[] = {
        {"g3", {0, 1}},           // both one edit away
        {"gg", {0, 1}},
        {"mas", {2}},
        {"spoiler2", {3}},
        {"rspoiler", {3}},
        {"ab", {5}},              // "aab" less either a
        {"", {6}},                // "x" less its byte
        {"zzzz", {}},
        {"weight_distrib", {}},   // five edits away
        {"rspoiler22x", {}},      // two
    };
    for (const auto& c : cases)
        EXPECT_EQ(found_for(c.word), c.found) << c.word;
}

} // namespace
