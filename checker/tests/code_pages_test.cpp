// The pages of the codes: each example does what its page says.
#include "code_pages.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "check.h"

namespace {

// An example as a text: the bytes that it shows as escapes (\ufeff, \r,
// \x1a) put back, and an LF after its last line unless it ends in a CR (a
// text of CR line ends has no LF).
std::string example_text(std::string_view shown)
{
    std::string text;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        std::string_view rest = shown.substr(at);
        if (rest.starts_with("\\ufeff")) {
            text += "\xEF\xBB\xBF";
            at += 5;
        } else if (rest.starts_with("\\r")) {
            text += '\r';
            at += 1;
        } else if (rest.starts_with("\\x") && rest.size() >= 4) {
            text += static_cast<char>(std::stoi(std::string(rest.substr(2, 2)), nullptr, 16));
            at += 3;
        } else {
            text += shown[at];
        }
    }
    return text.ends_with('\r') ? text : text + "\n";
}

long count_of(std::string_view code, const std::string& text)
{
    check_options all;
    all.all_notes = true;
    check_result found = check_definition(text, all);
    return std::count_if(found.begin(), found.end(), [&](const diagnostic& d) { return d.code == code; });
}

TEST(CodePages, TheWrongExampleGetsItsCodeAndTheRightOneDoesNot)
{
    for (const code_page& page : CODE_PAGES) {
        if (page.sketch) // too long to print; the per-code tables hold real cases
            continue;
        long wrong = count_of(page.code, example_text(page.wrong));
        long right = count_of(page.code, example_text(page.right));
        EXPECT_GT(wrong, 0) << page.code << ":\n" << page.wrong;
        // A key never set can only be fewer: no example sets all of them.
        if (page.code == "unset-key")
            EXPECT_LT(right, wrong) << page.right;
        else
            EXPECT_EQ(right, 0) << page.code << ":\n" << page.right;
    }
    EXPECT_EQ(std::count_if(CODE_PAGES.begin(), CODE_PAGES.end(), [](const code_page& p) { return p.sketch; }), 2);
}

TEST(CodePages, ExplainsEachCodeAsOnePageInTheSameShape)
{
    std::string page;
    ASSERT_TRUE(explain_code("duplicate-key", page));
    EXPECT_EQ(page, "duplicate-key (warning): a key set again: on the line whose value counts (the last)\n"
                    "\n"
                    "What it finds\n"
                    "  A key set on more than one line. The warning stands on the last line, whose\n"
                    "  value counts; a note shows where the key was first set.\n"
                    "\n"
                    "Why it matters\n"
                    "  rigsmith keeps only the last value: an earlier line, often the one that was\n"
                    "  edited, has no effect.\n"
                    "\n"
                    "Wrong\n"
                    "    mass 1500\n"
                    "    redline 7400\n"
                    "    mass 1420\n"
                    "\n"
                    "Right\n"
                    "    mass 1420\n"
                    "    redline 7400\n"
                    "\n"
                    "Silencing\n"
                    "  Silence it for a whole run with -Wno-duplicate-key, on one line with\n"
                    "  '; rigcheck: ignore duplicate-key' at the end of the line, or in a whole\n"
                    "  file with '; rigcheck: ignore-file duplicate-key' on a line of its own. An\n"
                    "  ignore comment acts on the line of the warning, the last one; one on the\n"
                    "  line of the note silences nothing.\n");
    std::string untouched = "kept";
    EXPECT_FALSE(explain_code("duplicate_key", untouched));
    EXPECT_EQ(untouched, "kept");
    for (const check_code& code : CHECK_CODES) {
        std::string text;
        ASSERT_TRUE(explain_code(code.name, text)) << code.name;
        std::size_t widest = 0;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            widest = std::max(widest, at == 0 ? 0 : end - at); // the first line is the summary
        EXPECT_LE(widest, 78u) << text;
        EXPECT_EQ(text.find("ignore " + std::string(code.name)) == std::string::npos, code.levels == "error")
            << text;
    }
}

} // namespace
