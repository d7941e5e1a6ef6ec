// What the programs that print documentation from a table (key_docs,
// code_docs) share: printing, and a main that picks the form and counts a
// failed write as a failure.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

// An empty view may have no data at all, which fwrite must not be given.
inline void print(std::string_view text)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stdout);
}

// One thing a program prints, named by the argument that asks for it.
struct doc_form {
    std::string_view name; // "man", "markdown", ...
    void (*print)();
};

// Runs the form that the one argument names; returns the exit status: 0
// printed, 1 a failed write, 2 usage.
inline int doc_program_main(int argc, char** argv, const char* name, std::initializer_list<doc_form> forms)
{
    const doc_form* chosen = nullptr;
    std::string names;
    for (const doc_form& form : forms) {
        if (argc == 2 && form.name == argv[1])
            chosen = &form;
        names += names.empty() ? "" : "|";
        names += form.name;
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "Usage: %s %s\n", name, names.c_str());
        return 2;
    }
    chosen->print();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: error writing the documentation\n", name);
        return 1;
    }
    return 0;
}
