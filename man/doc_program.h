// What the programs that print documentation from a table (key_docs,
// code_docs) share: printing, and a main that picks the form and counts a
// failed write as a failure.
#pragma once

#include <cstdio>
#include <cstring>
#include <string_view>

// An empty view may have no data at all, which fwrite must not be given.
inline void print(std::string_view text)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stdout);
}

// Runs `print_man` or `print_markdown` as the one argument ("man" or
// "markdown") asks; returns the exit status: 0 printed, 1 a failed write,
// 2 usage.
inline int doc_program_main(int argc, char** argv, const char* name, void (*print_man)(),
                            void (*print_markdown)())
{
    if (argc == 2 && std::strcmp(argv[1], "man") == 0)
        print_man();
    else if (argc == 2 && std::strcmp(argv[1], "markdown") == 0)
        print_markdown();
    else {
        std::fprintf(stderr, "Usage: %s man|markdown\n", name);
        return 2;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: error writing the documentation\n", name);
        return 1;
    }
    return 0;
}
