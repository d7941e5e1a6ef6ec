// JSON text for the page's script, which parses what the binding returns.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Appends `text` as a JSON string. Bytes from 128 up are passed as they
// are: the page decodes the whole reply as UTF-8.
inline void append_json_string(std::string& json, std::string_view text)
{
    json.push_back('"');
    for (char c : text) {
        if (c == '"' || c == '\\') {
            json.push_back('\\');
            json.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json.append(escaped);
        } else {
            json.push_back(c);
        }
    }
    json.push_back('"');
}
