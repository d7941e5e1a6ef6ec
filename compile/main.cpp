// compile: the drop target of the Windows download. Definition texts and
// car files dropped on compile.exe in Explorer come as its arguments, each
// a full path: a text is checked and compiled to NAME.cf beside it, a car
// file written out as NAME.txt beside it (dropped_file.h). It says of each
// file what happened, naming it by its name alone, and then waits for a
// key, so that the window Explorer opened for it stays until it is read.
//
// A program rather than a batch file: Explorer quotes a dropped name only
// when it holds a space, and cmd splits a line at &, ^, ( and the like
// before any script runs, where a program gets each name whole. It links
// the format library and the checker rather than running the programs
// beside it, so that it works wherever it is started from.
//
//   compile FILE...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dropped_file.h"
#include "platform.h"

namespace {

// The exit statuses: every file compiled or written out, one was not (or
// the console lost what was said), none was given.
constexpr int ALL_DONE = 0;
constexpr int NOT_ALL_DONE = 1;
constexpr int NO_FILE = 2;

// Said when it is double-clicked, which is also how it is started from
// inside the zip, where nothing can be dropped on it.
constexpr const char* USAGE =
    "Drop car definition texts and car files (.cf) on compile.exe. Each text is checked,\n"
    "and compiled to a car file beside it when it has no error; each car file is written\n"
    "out as a definition text beside it.\n"
    "Still inside the zip, compile.exe takes no files: extract the whole zip first\n"
    "(right-click it, \"Extract All...\"), and use compile.exe in the folder that makes.\n";

// Colour for the problems of a text, as rigcheck's automatic choice.
bool colour_wanted()
{
    const char* no_colour = std::getenv("NO_COLOR");
    return (no_colour == nullptr || *no_colour == '\0') && terminal_shows_colour(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    prepare_process();
    int status = ALL_DONE;
    if (argc < 2) {
        std::fputs(USAGE, stdout);
        status = NO_FILE;
    } else {
        const bool colour = colour_wanted();
        int done = 0;
        for (int i = 1; i < argc; ++i) {
            if (i > 1)
                std::fputs("\n", stdout);
            done += handle_dropped_file(argv[i], colour, stdout);
        }
        const int files = argc - 1;
        if (files > 1)
            std::printf("\n%d files: %d compiled or written out, %d not.\n", files, done, files - done);
        if (done < files)
            status = NOT_ALL_DONE;
    }
    errno = 0;
    if (!console_ok()) {
        std::fprintf(stderr, "compile: error writing to the console: %s\n", std::strerror(failure_errno()));
        status = status == ALL_DONE ? NOT_ALL_DONE : status;
    }
    // Started from Explorer, the window would close with all of it unread;
    // from a console it never waits. The prompt goes where rigcheck's does,
    // apart from what was said of the files.
    if (console_of_its_own()) {
        std::fputs("\nPress a key to close this window.\n", stderr);
        std::fflush(stderr);
        wait_for_key();
    }
    return status;
}
