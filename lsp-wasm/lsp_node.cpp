// rigcheck's language server under node: what rigcheck --lsp does, on the
// process's standard streams. It takes the arguments that language
// clients add when they start a server script (vscode-languageclient adds
// --stdio and --clientProcessId=N); the checks are the default ones.
#include <cstdio>
#include <string_view>

#include "language_server.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg != "--lsp" && arg != "--stdio" && !arg.starts_with("--clientProcessId=")) {
            std::fprintf(stderr,
                         "rigcheck-lsp: '%s' is not an option: run it as rigcheck --lsp is run, "
                         "and an editor gives it the documents\n",
                         argv[i]);
            return 2;
        }
    }
    return serve_language_server(stdin, stdout, check_options{}, CARMOD_VERSION);
}
