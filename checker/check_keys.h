// Messages for the lines that rigsmith cannot parse: a word that is no key,
// and a key with no space after it.
#pragma once

#include <string_view>

#include "check_report.h"

// `word` is the line's first word, at `at`; `from_word` is the line from
// the word on.
void report_unknown_key(check_report& report, std::string_view word, std::string_view from_word, text_position at);

// `key` is the line's key; `after_key` is the rest of the line, which holds
// no space; `at` is where the key ends.
void report_no_value(check_report& report, std::string_view key, std::string_view after_key, text_position at);
