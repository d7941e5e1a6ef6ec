// JSON text for the page's script, which parses what the binding returns.
#pragma once

#include <string>
#include <string_view>

// Appends `text` as a JSON string. Bytes from 128 up are passed as they
// are: the page decodes the whole reply as UTF-8. Runs of plain characters
// are appended whole: replies run to tens of kilobytes on every keystroke.
inline void append_json_string(std::string& json, std::string_view text)
{
    constexpr char HEX[] = "0123456789abcdef";
    json.push_back('"');
    std::size_t plain = 0; // start of the run not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        json.append(text.substr(plain, i - plain));
        plain = i + 1;
        if (c == '"' || c == '\\') {
            json.push_back('\\');
            json.push_back(static_cast<char>(c));
        } else {
            const char escaped[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            json.append(escaped, sizeof escaped);
        }
    }
    json.append(text.substr(plain));
    json.push_back('"');
}
