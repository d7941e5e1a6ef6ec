// The pages of the codes as text (see code_pages.h).
#include "code_pages.h"

namespace {

// Width of a console page's paragraphs.
constexpr std::size_t PAGE_WIDTH = 78;
constexpr std::string_view INDENT = "  ";

// Appends `text` as a paragraph: words wrapped at PAGE_WIDTH (a longer
// word or quote stands alone), each line indented.
void append_wrapped(std::string& out, std::string_view text)
{
    std::size_t column = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A quote ('; rigcheck: ignore CODE') is kept on one line, to be
        // copied whole.
        std::size_t close = text[at] == '\'' ? text.find('\'', at + 1) : at;
        std::size_t end = text.find(' ', close == std::string_view::npos ? at : close);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view word = text.substr(at, end - at);
        if (column > 0 && column + 1 + word.size() > PAGE_WIDTH) {
            out += '\n';
            column = 0;
        }
        if (column == 0) {
            out += INDENT;
            column = INDENT.size();
        } else {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        at = end + 1;
    }
    out += '\n';
}

// Appends the lines of an example, indented as they are.
void append_example(std::string& out, std::string_view lines)
{
    for (std::size_t at = 0; at <= lines.size();) {
        std::size_t end = std::min(lines.find('\n', at), lines.size());
        out += INDENT;
        out += INDENT;
        out.append(lines.substr(at, end - at));
        out += '\n';
        at = end + 1;
    }
}

} // namespace

std::string silencing_text(const check_code& code, const code_page& page)
{
    std::string text;
    if (code.levels == "error") {
        text = "An error cannot be silenced: rigsmith fails on the text all the same. Mend the text.";
    } else {
        std::string name(code.name);
        text = code.levels.starts_with("error") ? "The error cannot be silenced; silence the warning" : "Silence it";
        text += " for a whole run with -Wno-" + name + ", on one line with '; rigcheck: ignore " + name +
                "' at the end of the line, or in a whole file with '; rigcheck: ignore-file " + name +
                "' on a line of its own.";
    }
    if (!page.silence.empty())
        text += ' ' + std::string(page.silence);
    return text;
}

bool explain_code(std::string_view name, std::string& out)
{
    const check_code* code = find_check_code(name);
    if (code == nullptr)
        return false;
    const code_page& page = page_of(*code);
    out += code->name;
    out += " (";
    out += code->levels;
    out += "): ";
    out += code->summary;
    out += "\n\nWhat it finds\n";
    append_wrapped(out, page.finds);
    out += "\nWhy it matters\n";
    append_wrapped(out, page.matters);
    out += page.sketch ? "\nWrong (in outline)\n" : "\nWrong\n";
    append_example(out, page.wrong);
    out += page.sketch ? "\nRight (in outline)\n" : "\nRight\n";
    append_example(out, page.right);
    out += "\nSilencing\n";
    append_wrapped(out, silencing_text(*code, page));
    return true;
}
