// Making the bytes of a text visible (see visible_text.h).
#include "visible_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr char HEX[] = "0123456789abcdef";

// The code point of the well-formed UTF-8 `sequence` when it is one that a
// screen shows as a plain space or as nothing; 0 otherwise.
std::uint32_t invisible_code_point(std::string_view sequence)
{
    constexpr std::uint32_t INVISIBLE[] = {
        0x00A0, // no-break space
        0x00AD, // soft hyphen
        0x2007, // figure space
        0x2009, // thin space
        0x200B, // zero-width space
        0x200C, // zero-width non-joiner
        0x200D, // zero-width joiner
        0x2060, // word joiner
        0x202F, // narrow no-break space
        0xFEFF, // byte order mark, zero-width no-break space
    };
    if (sequence.size() > 3)
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i])); };
    std::uint32_t code = sequence.size() == 2 ? (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F)
                                              : (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return std::find(std::begin(INVISIBLE), std::end(INVISIBLE), code) != std::end(INVISIBLE) ? code : 0;
}

} // namespace

// Not well-formed: a stray continuation byte, an overlong or surrogate
// form, a sequence cut short.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 0;
    if (length == 0 || pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // code points beyond U+10FFFF.
    unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

bool shows_as_it_is(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c < 0x7F; });
}

visible_char append_visible_char(std::string& out, std::string_view text, std::size_t pos)
{
    auto c = static_cast<unsigned char>(text[pos]);
    if (c >= ' ' && c < 0x7F) {
        out += static_cast<char>(c);
        return {1, 1};
    }
    if (std::size_t length = c >= 0x80 ? utf8_sequence_length(text, pos) : 0) {
        // Spaces that are none for rigsmith, and characters that show
        // nothing at all, are named by their code point.
        if (std::uint32_t code = invisible_code_point(text.substr(pos, length))) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HEX[(code >> shift) & 0xF];
            return {length, 6};
        }
        out += text.substr(pos, length);
        return {length, 1};
    }
    char named = c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : c == '\0' ? '0' : '\0';
    out += '\\';
    if (named != '\0') {
        out += named;
        return {1, 2};
    }
    out += 'x';
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
    return {1, 4};
}

void append_visible(std::string& out, std::string_view text, std::size_t max_width)
{
    if (text.size() <= max_width && shows_as_it_is(text)) {
        out += text; // most texts, short plain ASCII
        return;
    }
    std::size_t start = out.size();
    std::size_t width = 0;
    std::size_t fits = start; // where the text is cut when it is too wide
    for (std::size_t pos = 0; pos < text.size();) {
        visible_char shown = append_visible_char(out, text, pos);
        pos += shown.size;
        width += shown.width;
        if (width + ELLIPSIS.size() <= max_width)
            fits = out.size();
        if (width > max_width) {
            out.resize(fits);
            out += ELLIPSIS;
            return;
        }
    }
}

void make_visible_from(std::string& out, std::size_t start, std::size_t max_width)
{
    std::string_view added = std::string_view(out).substr(start);
    if (added.size() <= max_width && shows_as_it_is(added))
        return;
    std::string text(added);
    out.resize(start);
    append_visible(out, text, max_width);
}
