// Reads the definition text under its own text rules and fills the store.
#include "line_store.h"

#include <cerrno>
#include <cstring>

#include "white_space.h"

namespace {

constexpr int END_OF_TEXT = -1;
constexpr int NOTHING_PENDING = -2;
// The end-of-text byte that DOS editors left at the end of a file; what
// follows it was never part of the text.
constexpr int CONTROL_Z = 0x1A;

// One character at a time from a binary stream, with CR LF folded to LF.
// The byte read ahead after a CR is held in `pending`, so a pair that
// straddles two reads of the file folds all the same.
struct text_source {
    std::FILE* in;
    int pending = NOTHING_PENDING;
    bool ended = false;
    int read_error = 0; // errno of a failed read, 0 while none failed
};

int next_byte(text_source& source)
{
    int c = source.pending;
    source.pending = NOTHING_PENDING;
    if (c == NOTHING_PENDING)
        c = std::getc(source.in);
    if (c == EOF && std::ferror(source.in) && source.read_error == 0)
        source.read_error = errno != 0 ? errno : EIO;
    return c;
}

int next_char(text_source& source)
{
    if (source.ended)
        return END_OF_TEXT;
    int c = next_byte(source);
    if (c == EOF || c == CONTROL_Z) {
        source.ended = true;
        return END_OF_TEXT;
    }
    if (c == '\r') {
        int after = next_byte(source);
        if (after == '\n')
            return '\n';
        source.pending = after;
    }
    return c;
}


bool holds_word(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (!is_white(text[i]))
            return true;
    return false;
}

} // namespace

bool read_definition_lines(std::FILE* in, const char* path, line_store& store, std::FILE* report)
{
    text_source source{in};
    store.line_count = 0;
    std::array<char, LINE_LEN> piece;
    for (;;) {
        std::size_t length = 0;
        while (length < LINE_LEN - 1) {
            int c = next_char(source);
            if (c == END_OF_TEXT)
                break;
            piece[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (source.read_error != 0) {
            std::fprintf(report, "rigsmith: error reading \"%s\": %s\n", path, std::strerror(source.read_error));
            return false;
        }
        if (length == 0)
            return true;
        // The stored text is a C string: a zero byte ends it, and the rest
        // of its piece is lost.
        if (const void* zero = std::memchr(piece.data(), '\0', length))
            length = static_cast<std::size_t>(static_cast<const char*>(zero) - piece.data());
        if (const void* semicolon = std::memchr(piece.data(), ';', length))
            length = static_cast<std::size_t>(static_cast<const char*>(semicolon) - piece.data());
        if (store.line_count == MAX_LINES) {
            std::fprintf(report, "rigsmith: File %s too long (increase MAX_LINES)\n", path);
            return false;
        }
        if (holds_word(piece.data(), length)) {
            std::array<char, LINE_LEN>& slot = store.line[static_cast<std::size_t>(store.line_count++)];
            std::memcpy(slot.data(), piece.data(), length);
            slot[length] = '\0';
        }
    }
}
