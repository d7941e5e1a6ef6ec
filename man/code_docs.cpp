// code_docs: prints the pages of rigcheck's codes from the checker's table
// (checker/code_pages.h), so that the manual and docs/codes.md say what
// rigcheck --explain says, for every code and no other.
//
//   code_docs man        the entries of rigcheck(1)'s CODES section
//   code_docs markdown   the table and pages of docs/codes.md
#include <cstdio>
#include <string>
#include <string_view>

#include "code_pages.h"
#include "doc_program.h"

namespace {

// Prose goes into troff and Markdown as it is: nothing in it may be markup
// there (an underscore inside a word, as in num_gears, is none in either),
// and no line of an example may start a troff request.
consteval bool plain_prose(std::string_view text)
{
    if (!text.empty() && (text.front() == '.' || text.front() == '\''))
        return false;
    for (char c : text)
        if (c == '\\' || c == '|' || c == '`' || c == '*' || c < ' ' || c > '~')
            return false;
    return true;
}

consteval bool plain_example(std::string_view lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool line_start = i == 0 || lines[i - 1] == '\n';
        char c = lines[i];
        if ((line_start && (c == '.' || c == '\'')) || c == '`' || (c < ' ' && c != '\n' && c != '\t') || c > '~')
            return false;
    }
    return true;
}

consteval bool pages_are_plain_text()
{
    for (std::size_t i = 0; i < CODE_PAGES.size(); ++i) {
        const code_page& page = CODE_PAGES[i];
        if (!plain_prose(CHECK_CODES[i].summary) || !plain_prose(page.finds) || !plain_prose(page.matters) ||
            !plain_prose(page.silence) || !plain_example(page.wrong) || !plain_example(page.right))
            return false;
    }
    return true;
}
static_assert(pages_are_plain_text());

// An example's lines in troff: a backslash is written \e.
void print_troff_example(std::string_view lines)
{
    print(".RS\n.EX\n");
    for (char c : lines)
        print(c == '\\' ? std::string_view("\\e") : std::string_view(&c, 1));
    print("\n.EE\n.RE\n");
}

// The markup around the parts of a page, which come in the same order in
// every form.
struct page_markup {
    std::string_view finds;
    std::string_view matters;
    std::string_view wrong;
    std::string_view wrong_sketch;
    std::string_view right;
    std::string_view right_sketch;
    std::string_view silencing;
    void (*example)(std::string_view lines);
};

void print_page(const page_markup& markup, const check_code& code, const code_page& page)
{
    print(markup.finds);
    print(page.finds);
    print(markup.matters);
    print(page.matters);
    print(page.sketch ? markup.wrong_sketch : markup.wrong);
    markup.example(page.wrong);
    print(page.sketch ? markup.right_sketch : markup.right);
    markup.example(page.right);
    print(markup.silencing);
    print(silencing_text(code, page));
    print("\n");
}

// "error or warning" for the levels "error, warning".
std::string levels_text(const check_code& code)
{
    std::string levels(code.levels);
    if (std::size_t comma = levels.find(", "); comma != std::string::npos)
        levels.replace(comma, 2, " or ");
    return levels;
}

void print_man()
{
    constexpr page_markup TROFF = {"", "\n.PP\n", "\n.PP\nWrong:\n", "\n.PP\nWrong, in outline:\n",
                                   ".PP\nRight:\n", ".PP\nRight, in outline:\n", ".PP\n", print_troff_example};
    for (std::size_t i = 0; i < CODE_PAGES.size(); ++i) {
        print(".SS \"");
        print(CHECK_CODES[i].name);
        print(" (" + levels_text(CHECK_CODES[i]) + ")\"\n");
        print_page(TROFF, CHECK_CODES[i], CODE_PAGES[i]);
    }
}

void print_markdown_example(std::string_view lines)
{
    print("```\n");
    print(lines);
    print("\n```\n");
}

void print_markdown()
{
    // The part of docs/codes.md between its markers, below what is
    // written by hand there.
    print("Each diagnostic of rigcheck ends in its code, such as `[trailing-text]`. `rigcheck --explain CODE` "
          "prints the page of a code below, and rigcheck(1) holds them all.\n\n"
          "| Code | Severity | When |\n|---|---|---|\n");
    for (const check_code& code : CHECK_CODES) {
        print("| `");
        print(code.name);
        print("` | " + levels_text(code) + " | ");
        print(code.summary);
        print(" |\n");
    }
    constexpr page_markup MARKDOWN = {"\n\n### What it finds\n\n", "\n\n### Why it matters\n\n",
                                      "\n\n### Wrong\n\n", "\n\n### Wrong, in outline\n\n", "\n### Right\n\n",
                                      "\n### Right, in outline\n\n", "\n### Silencing\n\n",
                                      print_markdown_example};
    for (std::size_t i = 0; i < CODE_PAGES.size(); ++i) {
        print("\n## ");
        print(CHECK_CODES[i].name);
        print("\n\n");
        print(CHECK_CODES[i].levels);
        print(": ");
        print(CHECK_CODES[i].summary);
        print_page(MARKDOWN, CHECK_CODES[i], CODE_PAGES[i]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return doc_program_main(argc, argv, "code_docs", {{"man", print_man}, {"markdown", print_markdown}});
}
