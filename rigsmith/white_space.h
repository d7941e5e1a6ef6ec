// White space as the definition format counts it, the same in every locale.
#pragma once

constexpr bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
