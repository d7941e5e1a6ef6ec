// Telling a car file, a definition text and anything else apart, as the
// page does.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_kind.h"

namespace {

// Copies the text's chars into the unsigned bytes that kind_of_file and looks_binary take.
std::vector<unsigned char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(FileKind, TextsCarFilesAndTheRest)
{
    using namespace std::string_literals;
    // Only its length can make this a car file: its name has no .cf ending and every byte is a
    // control byte.
    const std::string car_sized(572, '\x01');
    std::string random_bytes;
    // i * 7 wraps past 255 (i = 37 gives 259, kept as 3), so the 300 bytes spread over the whole
    // byte range, control bytes included.
    for (int i = 0; i < 300; ++i)
        random_bytes += static_cast<char>(i * 7);
    // The name decides alone for a .cf ending in any case ("short.cf" holds plain words), and only
    // the last extension counts ("a.cf.txt"); a .txt name does not make bytes text ("photo.txt").
    const struct {
        const char* name;
        std::string bytes;
        file_kind kind;
    } cases[] = {
        {"coupe.txt", "mass 1500\r\nredline 7400\r\n", file_kind::text},
        {"old.txt", "mass 1500 ; caf\xe9\n\x1a", file_kind::text},
        {"stray zero.txt", "mass 1500\n\0"s + "redline 7400\nredline 7400\nredline 7400\n", file_kind::text},
        {"utf16.txt", "\xff\xfem\0a\0s\0s\0"s, file_kind::text},
        {"empty.txt", "", file_kind::text},
        {"no extension", "mass 1500\n", file_kind::text},
        {"short.cf", "anything", file_kind::car},
        {"SHOUTED.CF", "anything", file_kind::car},
        {"renamed", car_sized, file_kind::car},
        {"photo.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, file_kind::other},
        {"photo.txt", "\xff\xd8\xff\xe0mass 1500\n", file_kind::other},
        {"random.bin", random_bytes, file_kind::other},
        {"a.cf.txt", random_bytes, file_kind::other},
    };
    // Streaming the name makes a failing case say which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(kind_of_file(c.name, bytes_of(c.bytes)), c.kind) << c.name;
}

TEST(FileKind, OneControlByteInTwentyIsStillText)
{
    // The boundary the page draws: 1 in 20 of the first 4 KiB.
    std::string text(4096, 'x');
    // 4096 / 20 is 204.8, so this places 204 control bytes at offsets 0, 20, ..., 4060: just under
    // the limit.
    for (std::size_t i = 0; i < text.size() / 20; ++i)
        text[i * 20] = '\x01';
    EXPECT_FALSE(looks_binary(bytes_of(text)));
    // A 205th control byte goes past 204.8, so the same 4 KiB now counts as binary.
    text[4095] = '\x02';
    EXPECT_TRUE(looks_binary(bytes_of(text)));
    // What lies past the first 4 KiB is not counted.
    EXPECT_FALSE(looks_binary(bytes_of(std::string(4096, 'x') + std::string(4096, '\x01'))));
}

// The rows of the page's table, each "[0x89, 0x50, ...], // comment" on a
// line of its own.
std::vector<std::vector<unsigned char>> page_binary_starts(const std::string& script)
{
    std::vector<std::vector<unsigned char>> rows;
    const std::string head = "const BINARY_STARTS = [\n";
    std::size_t at = script.find(head);
    // No table leaves no rows, which then differs from any non-empty list of our own.
    if (at == std::string::npos)
        return rows;
    // The table's rows lie between the head and the line that starts with "];".
    std::size_t end = script.find("\n];", at);
    std::istringstream lines(script.substr(at + head.size(), end - at - head.size()));
    for (std::string line; std::getline(lines, line);) {
        std::vector<unsigned char> row;
        // Only hex numbers before the row's first ']' are read, so any in the comment after it are
        // skipped.
        for (std::size_t hex = line.find("0x"); hex != std::string::npos && hex < line.find(']');
             hex = line.find("0x", hex + 2))
            row.push_back(static_cast<unsigned char>(std::stoul(line.substr(hex + 2, 2), nullptr, 16)));
        // Each line gives a row, even one without numbers, so a blank line inside the table adds
        // an empty row.
        rows.push_back(row);
    }
    return rows;
}

TEST(FileKind, TheSameBinaryStartsAsThePage)
{
    std::ifstream in(PAGE_TEXT_SCRIPT, std::ios::binary);
    std::stringstream script;
    script << in.rdbuf();
    std::vector<std::vector<unsigned char>> ours;
    for (const binary_start& start : binary_starts())
        ours.emplace_back(start.bytes.begin(), start.bytes.end());
    // Rows are compared in order and in count, so both tables must list the same starts in the
    // same order.
    EXPECT_EQ(page_binary_starts(script.str()), ours) << PAGE_TEXT_SCRIPT;
}

} // namespace
