// Reads the definition text under its own text rules and fills the store.
#include "line_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text_words.h"
#include "white_space.h"

namespace {

constexpr int END_OF_TEXT = -1;
// The end-of-text byte that DOS editors left at the end of a file; what
// follows it was never part of the text.
constexpr int CONTROL_Z = 0x1A;

// Size of one read from the source. Reading in blocks rather than a
// character at a time keeps the cost per character to a few instructions.
constexpr std::size_t READ_BLOCK = 4096;

// The source, read a block at a time from a binary stream; read_piece takes
// runs of ordinary bytes from the block and next_char the rest, with CR LF
// folded to LF. A CR at the end of one block looks ahead into the next, so
// a pair that straddles two reads of the file folds all the same.
struct text_source {
    std::FILE* in = nullptr;
    // Or, with no stream, the text itself, handed out block by block so that
    // both kinds of source meet exactly the same rules below.
    std::string_view memory;
    // A word more than a read fills, so that the quick scan may load whole
    // words up to the last byte read; refill zeroes that word's bytes.
    std::array<unsigned char, READ_BLOCK + WORD_BYTES> block;
    std::size_t at = 0;
    std::size_t filled = 0;
    bool ended = false;
    // Whether the block holds a CR or 0x1A, the bytes with rules of their
    // own: most blocks hold neither, and then a line is one memchr for LF.
    bool special = false;
    // Whether start_piece may take from the block: it holds no 0x1A, and no
    // block so far held a zero byte.
    bool quick = false;
    // Whether any block so far held a zero byte, which cuts a stored line.
    bool zero_seen = false;
    int read_error = 0; // errno of a failed read, 0 while none failed
};

// Reads the next block; false at the end of the file or after a failed read.
bool refill(text_source& source)
{
    if (source.in == nullptr) {
        source.filled = source.memory.copy(reinterpret_cast<char*>(source.block.data()), READ_BLOCK);
        source.memory.remove_prefix(source.filled);
    } else {
        if (source.read_error != 0 || std::feof(source.in))
            return false;
        errno = 0;
        source.filled = std::fread(source.block.data(), 1, READ_BLOCK, source.in);
        if (std::ferror(source.in))
            source.read_error = errno != 0 ? errno : EIO;
    }
    source.at = 0;
    std::memset(source.block.data() + source.filled, 0, WORD_BYTES);
    bool has_eot = std::memchr(source.block.data(), CONTROL_Z, source.filled) != nullptr;
    source.special = has_eot || std::memchr(source.block.data(), '\r', source.filled) != nullptr;
    source.zero_seen = source.zero_seen || std::memchr(source.block.data(), '\0', source.filled) != nullptr;
    source.quick = !has_eot && !source.zero_seen;
    return source.filled != 0;
}

int next_byte(text_source& source)
{
    if (source.at == source.filled && !refill(source))
        return EOF;
    return source.block[source.at++];
}

int next_char(text_source& source)
{
    if (source.ended)
        return END_OF_TEXT;
    int c = next_byte(source);
    if (c == EOF || c == CONTROL_Z) {
        source.ended = true;
        source.quick = false;
        return END_OF_TEXT;
    }
    if (c == '\r') {
        int after = next_byte(source);
        if (after == '\n')
            return '\n';
        if (after != EOF)
            --source.at; // not a pair: the byte is read again next time
    }
    return c;
}

// Copies the `room` bytes at `start` to `piece` up to the first LF, ';' or
// CR, the bytes that stop a piece's text, and returns where it stands;
// `room` when none does. A word at a time: one test per word finds the
// candidates, the bytes below 0x0E (LF and CR among them) and ';', and each
// is then looked at. A tab or another control byte is a false alarm, and so
// may be a byte just above a true candidate (see text_words.h); both are
// stepped over. A line is two or three words, where memchr for LF, a copy
// and memchr for ';' were three calls.
//
// Whole words are copied, so up to a word past the stop lands in `piece`:
// it must have room for LINE_LEN bytes, and `room` be at most LINE_LEN - 1.
std::size_t copy_to_stop(const char* start, std::size_t room, char* piece)
{
    static_assert(LINE_LEN % WORD_BYTES == 0, "the last word copied ends at the slot's end");
    for (std::size_t i = 0; i < room; i += WORD_BYTES) {
        std::uint64_t word = load_word(start + i);
        std::memcpy(piece + i, start + i, WORD_BYTES);
        std::uint64_t candidates = bytes_below(word, '\r' + 1) | bytes_equal(word, ';');
        for (; candidates != 0; candidates &= candidates - 1) {
            std::size_t at = i + first_flagged(candidates);
            if (at >= room)
                return room;
            char c = start[at];
            if (c == '\n' || c == ';' || c == '\r')
                return at;
        }
    }
    return room;
}

// The quick start of read_piece, for blocks that allow it (`quick`): takes
// characters of the block up to the first LF, ';' or CR, or the piece's or
// the block's end, and returns how many it took. When they are the whole
// piece, ended by its first LF (or a CR LF pair in the block, read as LF)
// or by its last character, with no ';' before, `done` is set; otherwise
// read_piece goes on from there with every rule of its own. Whole words
// are loaded from the block: it has a word to spare past its last byte
// read.
std::size_t start_piece(text_source& source, char* piece, bool& done)
{
    done = false;
    if (!source.quick || source.at == source.filled)
        return 0;
    const char* const start = reinterpret_cast<const char*>(source.block.data()) + source.at;
    const std::size_t left = source.filled - source.at;
    const std::size_t room = std::min(left, LINE_LEN - 1);
    std::size_t taken = copy_to_stop(start, room, piece);
    std::size_t consumed = taken;
    if (taken < room && start[taken] == '\n') {
        done = true;
        consumed = ++taken;
    } else if (taken < room && start[taken] == '\r' && taken + 1 < left && start[taken + 1] == '\n') {
        // Files written on Windows end every line so. The LF takes the CR's
        // place, which is inside the piece's room, as next_char would.
        piece[taken] = '\n';
        done = true;
        consumed = ++taken + 1;
    } else {
        done = taken == LINE_LEN - 1;
    }
    source.at += consumed;
    return taken;
}

// Reads one piece into `piece`: characters up to and including the next LF,
// at most LINE_LEN - 1 of them. Returns their count, and sets `text` to the
// length of the piece's text: up to its first ';' or zero byte. Runs of
// ordinary bytes are copied straight from the block; a CR or 0x1A goes
// through next_char and its rules.
std::size_t read_piece(text_source& source, char* piece, std::size_t& text)
{
    bool done;
    std::size_t length = start_piece(source, piece, done);
    if (done) {
        text = length;
        return length;
    }
    while (length < LINE_LEN - 1 && !source.ended) {
        if (source.at == source.filled && !refill(source))
            break;
        const unsigned char* start = source.block.data() + source.at;
        std::size_t run = std::min(source.filled - source.at, LINE_LEN - 1 - length);
        if (const void* lf = std::memchr(start, '\n', run))
            run = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) + 1;
        if (source.special) {
            if (const void* cr = std::memchr(start, '\r', run))
                run = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start);
            if (const void* eot = std::memchr(start, CONTROL_Z, run))
                run = static_cast<std::size_t>(static_cast<const unsigned char*>(eot) - start);
        }
        if (run == 0) {
            int c = next_char(source);
            if (c == END_OF_TEXT)
                break;
            piece[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
            continue;
        }
        std::memcpy(piece + length, start, run);
        source.at += run;
        length += run;
        if (piece[length - 1] == '\n')
            break;
    }
    // The stored text is a C string: a zero byte ends it, and the rest of
    // its piece is lost.
    text = length;
    if (const void* zero = source.zero_seen ? std::memchr(piece, '\0', text) : nullptr)
        text = static_cast<std::size_t>(static_cast<const char*>(zero) - piece);
    if (const void* semicolon = std::memchr(piece, ';', text))
        text = static_cast<std::size_t>(static_cast<const char*>(semicolon) - piece);
    return length;
}

enum class fill_result { complete, too_long, read_failed };

fill_result fill_store(text_source& source, line_store& store)
{
    store.line_count = 0;
    text_position at{1, 1};
    // Pieces are read straight into the next free slot; once the store is
    // full, into this, only to learn whether another piece follows.
    std::array<char, LINE_LEN> spare;
    for (;;) {
        bool full = store.line_count == MAX_LINES;
        char* piece = full ? spare.data() : store.line[static_cast<std::size_t>(store.line_count)].data();
        std::size_t length;
        std::size_t read = read_piece(source, piece, length);
        if (source.read_error != 0)
            return fill_result::read_failed;
        if (read == 0)
            return fill_result::complete;
        if (full) {
            store.overflow = at;
            return fill_result::too_long;
        }
        bool ends_line = piece[read - 1] == '\n';
        if (holds_word(std::string_view(piece, length))) {
            piece[length] = '\0';
            store.origin[static_cast<std::size_t>(store.line_count++)] = at;
        }
        // A CR LF pair was read as its LF, so a piece that ends a line took
        // one byte more from the file than it holds; the next line starts
        // afresh all the same.
        at = ends_line ? text_position{at.line + 1, 1} : text_position{at.line, at.column + static_cast<std::int32_t>(read)};
    }
}

} // namespace

bool read_definition_lines(std::FILE* in, const char* path, line_store& store, std::FILE* report)
{
    text_source source;
    source.in = in;
    switch (fill_store(source, store)) {
    case fill_result::complete:
        return true;
    case fill_result::too_long:
        report_too_long(report, path);
        return false;
    case fill_result::read_failed:
        std::fprintf(report, "rigsmith: error reading \"%s\": %s\n", path, std::strerror(source.read_error));
        return false;
    }
    return false;
}

void report_too_long(std::FILE* report, const char* path)
{
    std::fprintf(report, "rigsmith: File %s too long (increase MAX_LINES)\n", path);
}

bool read_definition_text(std::string_view text, line_store& store)
{
    text_source source;
    source.memory = text;
    return fill_store(source, store) == fill_result::complete;
}
