// What the server says of a key: the key table's facts about it, its group,
// and the value that rigsmith stores for it from a given text.
#pragma once

#include <string>
#include <string_view>

// The key table's facts about the key with index `key` in CAR_KEYS, in
// Markdown: its name and unit, its meaning, its default and plausible
// range.
std::string key_summary(int key);

// The value rigsmith stores for the key from `text`, in Markdown: the
// number or tire size, or the default where no line sets the key. Lines
// rigsmith cannot parse are passed over, as the workshop page does, so
// that a text with an error still shows what the other lines store.
std::string stored_value(std::string_view text, int key);

// The group that the key belongs to: the index in RECORD_LAYOUT of its
// stretch, whose name is the group's heading.
std::size_t key_group(int key);

// Text of the user's in a code span, made visible (tabs, control bytes)
// and cut short after `max_width` columns.
std::string code_span(std::string_view text, std::size_t max_width = 60);
