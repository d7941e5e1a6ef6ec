// Encoding and hidden text (see check_text.h).
#include "check_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "car_file.h"
#include "line_store.h"
#include "white_space.h"

namespace {

// rigsmith reads nothing after this byte, so each scan below stops at the first one.
constexpr char CONTROL_Z = '\x1A';

// Characters of one piece of a line, as the line store takes them.
constexpr std::size_t PIECE = LINE_LEN - 1;

// Printable ASCII, tab, CR or LF: the byte that sits beside each zero byte when ASCII text is
// stored as UTF-16.
bool ascii_text(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n'; }

// Whether `text` holds anything a person wrote: zero and 0x1A bytes and
// white space do not count.
bool holds_text(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c != '\0' && c != CONTROL_Z && !is_white(c); });
}

// Lines counted up to a growing offset, for positions met in file order.
struct line_counter {
    // Offsets passed to at() must never decrease: the count only moves forward, and an offset
    // before line_start would wrap the column.
    std::string_view bytes;
    std::size_t counted = 0;    // bytes looked at so far
    std::size_t line_start = 0; // offset where the current line starts
    std::int32_t line = 1;

    // Columns are 1-based from the current line's start: offset 10 on a line starting at 8 gives
    // column 3.
    text_position at(std::size_t offset)
    {
        for (; counted < offset; ++counted)
            if (bytes[counted] == '\n') {
                ++line;
                line_start = counted + 1;
            }
        return {line, static_cast<std::int32_t>(offset - line_start + 1)};
    }
};

} // namespace

// The UTF-8 byte order mark is tested first, then the two UTF-16 ones. Without a mark, the first
// four bytes alternating text and zero (as in "k\0e\0") mark UTF-16 of either byte order.
text_encoding encoding_of(std::string_view bytes)
{
    if (bytes.starts_with(UTF8_BOM))
        return text_encoding::utf8_bom;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return text_encoding::utf16;
    // A text shorter than four bytes and without a mark counts as plain.
    if (bytes.size() >= 4) {
        auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        bool little = ascii_text(b(0)) && b(1) == 0 && ascii_text(b(2)) && b(3) == 0;
        bool big = b(0) == 0 && ascii_text(b(1)) && b(2) == 0 && ascii_text(b(3));
        if (little || big)
            return text_encoding::utf16;
    }
    return text_encoding::plain;
}

void check_hidden_text(check_report& report, std::string_view bytes)
{
    // When the warning would be dropped, no bytes are scanned at all.
    if (!report.wants(code_id::text_ignored, severity::warning))
        return;
    // The offset of the first 0x1A, or the text's size when it has none.
    std::size_t end = std::min(bytes.find(CONTROL_Z), bytes.size());
    std::string_view text = bytes.substr(0, end);
    line_counter lines{bytes};
    // A zero byte ends its piece's stored text; only the first of a piece
    // matters, and none in a comment.
    for (std::size_t zero = text.find('\0'); zero != std::string_view::npos;) {
        text_position at = lines.at(zero);
        // The zero's line is split into pieces of PIECE bytes from the line's start, so a zero
        // 2*PIECE+5 bytes into its line belongs to the piece that starts 2*PIECE bytes in.
        std::size_t piece_start = lines.line_start + (zero - lines.line_start) / PIECE * PIECE;
        // The piece ends at the line's LF, at the piece boundary, or where the text before any
        // 0x1A ends, whichever comes first.
        std::size_t piece_end = std::min({text.find('\n', zero), piece_start + PIECE, text.size()});
        std::string_view before = text.substr(piece_start, zero - piece_start);
        std::string_view lost = text.substr(zero + 1, piece_end - zero - 1);
        lost = lost.substr(0, lost.find(';'));
        // A ';' before the zero puts the zero inside a comment, and text after a ';' in the lost
        // part is comment too, so neither is reported.
        if (before.find(';') == std::string_view::npos && holds_text(lost)) {
            message_text message;
            message << "a zero byte ends the line for rigsmith: it never reads " << quote(lost);
            report.add(at, severity::warning, code_id::text_ignored, std::move(message).text());
        }
        // Searching again from piece_end skips any later zeros in the same piece.
        zero = text.find('\0', piece_end);
    }
    // The 0x1A lies after every zero found above, so the counter's offsets still grow.
    if (end < bytes.size() && holds_text(bytes.substr(end + 1)))
        report.add(lines.at(end), severity::warning, code_id::text_ignored,
                   "byte 0x1A ends the text for rigsmith: nothing after it is read (delete the byte, or "
                   "everything after it)");
}

void report_utf8_bom(check_report& report)
{
    report.add({WHOLE_TEXT, UTF8_BOM.size()}, severity::error, code_id::encoding,
               "the text starts with a UTF-8 byte order mark, which rigsmith reads as part of the first key: "
               "save it as UTF-8 without BOM, or ANSI");
    // The fix deletes the mark: an empty replacement for its bytes at the start of the text.
    report.add_fix({WHOLE_TEXT, UTF8_BOM.size()}, "");
}

void report_utf16(check_report& report, bool compile_fails)
{
    // The range covers the first two bytes, where a UTF-16 mark or the first character stands.
    report.add({WHOLE_TEXT, 2}, compile_fails ? severity::error : severity::warning, code_id::encoding,
               "the text is UTF-16, which rigsmith reads as bytes and sees zero bytes everywhere: save it as UTF-8 "
               "or ANSI");
}

bool is_car_file(std::string_view bytes)
{
    std::array<unsigned char, HEADER_SIZE> header;
    encode_header(header);
    // The size test comes first, so a text shorter than the header is never compared.
    return bytes.size() >= HEADER_SIZE &&
           std::equal(header.begin(), header.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

void report_car_file(check_report& report, std::size_t size)
{
    message_text message;
    message << "this is a car file (" << static_cast<std::int64_t>(size)
            << (size == CAR_FILE_SIZE ? " bytes" : " bytes, where one has 572")
            << ", starting with the car file header), not a definition text: rigdump prints a car file as a "
               "definition text (rigdump car.cf > car.txt), which rigcheck and rigsmith read";
    report.add(WHOLE_TEXT_RANGE, severity::error, code_id::car_file, std::move(message).text());
}

std::size_t first_lone_cr_line_end(std::string_view bytes)
{
    // Nearly every text has an LF in its first line: the rest of it is
    // looked at only when that LF is not read, behind a 0x1A.
    std::size_t lf = bytes.find('\n');
    // An LF that comes before any 0x1A means the lines have LF ends, so the rest is not searched.
    if (lf != std::string_view::npos && bytes.substr(0, lf).find(CONTROL_Z) == std::string_view::npos)
        return std::string_view::npos;
    bytes = bytes.substr(0, bytes.find(CONTROL_Z));
    std::size_t cr = bytes.find('\r');
    // A CR is reported only when bytes.substr(cr) holds text as holds_text counts it.
    return cr != std::string_view::npos && holds_text(bytes.substr(cr)) ? cr : std::string_view::npos;
}

void report_lone_cr_line_ends(check_report& report, std::size_t first_cr, bool compile_fails)
{
    report.add(text_position{1, static_cast<std::int32_t>(first_cr + 1)}, compile_fails ? severity::error : severity::warning,
               code_id::line_ends,
               "the lines of this text end in a CR alone (as old Mac editors saved them), which ends no line for "
               "rigsmith: it reads the whole text as one line, in pieces of 255 characters; save the text with LF "
               "or CR LF line ends");
}

