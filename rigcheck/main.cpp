// rigcheck: checks car definition texts as rigsmith reads them and reports
// every problem at once, each at its line and column.
//
//   rigcheck [options] FILE...
//   rigcheck --fix [options] FILE...
//   rigcheck --diff [options] FILE...
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apply_fixes.h"
#include "check.h"
#include "code_pages.h"
#include "file_handle.h"
#include "language_server.h"
#include "platform.h"
#include "print_diagnostics.h"
#include "print_diff.h"

namespace {

// The exit statuses, as callers and scripts know them.
constexpr int CLEAN = 0;    // no file has an error or a warning (notes do not count)
constexpr int PROBLEMS = 1; // some file has one
constexpr int TROUBLE = 2;  // a usage error, a file that cannot be read, output that cannot be written

constexpr const char* STDIN_NAME = "<stdin>";

// The most a file may hold: far beyond any definition (rigsmith reads at
// most 256 lines of 255 characters), and a bound on what a stream without
// end, such as /dev/zero, can take of memory before it is refused.
constexpr std::size_t MAX_TEXT_BYTES = std::size_t{16} << 20;

enum class output_form { text, json };

// What a run does with the fixes the check offers: shows them only, writes
// them into the files (--fix), or prints them as a diff (--diff).
enum class mending { none, fix, diff };

// When the report is coloured: `automatic` on a terminal that shows colour,
// unless NO_COLOR says otherwise.
enum class colour_choice { automatic, always, never };

// What a run is asked to do; help, version and a code's page end it at
// once.
enum class request { check, help, version, explain, serve };

struct settings {
    check_options check;
    request asked = request::check;
    output_form form = output_form::text;
    colour_choice colour = colour_choice::automatic;
    mending mend = mending::none;
    std::size_t explained = 0; // the code whose page --explain asks for, an index into CHECK_CODES
    bool quiet = false;
    std::vector<const char*> files;
};

std::string help_text()
{
    std::string help =
        "Usage: rigcheck [options] FILE...\n"
        "Checks car definition texts exactly as rigsmith reads them and reports every problem at once,\n"
        "as FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE]. A FILE of - is standard input.\n"
        "\n"
        "  -q, --quiet         no source line and caret under each diagnostic\n"
        "  --format=json       one JSON object a line: file, line, column, end_line, end_column,\n"
        "                      severity, code, message, stored (the value rigsmith stores for the\n"
        "                      key concerned, or null), fixes (each a range and its replacement)\n"
        "                      and related (the notes that belong to it)\n"
        "  --format=text       the form above (the default)\n"
        "  --color=WHEN        colour the form above: auto (the default: on a terminal, unless the\n"
        "                      environment sets NO_COLOR), always or never; JSON is never coloured\n"
        "  --all-notes         also a note for every key left at its default\n"
        "  --fix               apply every fix to the files (each replaced whole, never left half\n"
        "                      written; a file with nothing to fix is not touched), then report\n"
        "                      what is left\n"
        "  --diff              print the fixes as a unified diff instead; writes nothing, reports\n"
        "                      nothing else\n"
        "  -Wno-CODE           silence the warnings and notes of CODE\n"
        "  --explain=CODE      what CODE finds, why it matters, a wrong and a right example, and how\n"
        "                      to silence it\n"
        "  --lsp               serve an editor as a language server on standard input and output\n"
        "                      for the editors that speak the Language Server Protocol; -Wno-CODE\n"
        "                      and --all-notes apply to every document it checks\n"
        "  -h, --help          this text\n"
        "  --version           the version\n"
        "  --                  every argument after it is a file\n"
        "\n"
        "An option's value may also follow as the next argument: --format json.\n"
        "\n"
        "Exit status: 0 when no file has an error or a warning, 1 when one has, 2 for a usage error,\n"
        "a file that cannot be read or written or output that cannot be written. An error is what makes\n"
        "rigsmith fail. With --diff: 0 when no file would change, 1 when one would, 2 as above.\n"
        "\n"
        "Codes:\n";
    for (const check_code& code : CHECK_CODES) {
        std::string line = "  " + std::string(code.name);
        line.resize(18, ' ');
        line += code.levels;
        line.resize(34, ' ');
        help += line + std::string(code.summary) + "\n";
    }
    return help;
}

// Prints help or version text: status 0, or 2 with one line on standard
// error when it cannot be written.
int print_info(const std::string& text)
{
    errno = 0;
    std::fputs(text.c_str(), stdout);
    if (!console_ok()) {
        std::fprintf(stderr, "rigcheck: error writing to standard output: %s\n", std::strerror(failure_errno()));
        return TROUBLE;
    }
    return CLEAN;
}

// One line on standard error for a usage error; the run then checks nothing.
int usage_error(const std::string& problem)
{
    std::fprintf(stderr, "rigcheck: %s (see rigcheck --help)\n", problem.c_str());
    return TROUBLE;
}

// A word that an option's value may be, and what it stands for.
struct choice {
    std::string_view word;
    int value;
};

constexpr choice FORMAT_CHOICES[] = {
    {"text", static_cast<int>(output_form::text)},
    {"json", static_cast<int>(output_form::json)},
};
constexpr choice COLOUR_CHOICES[] = {
    {"auto", static_cast<int>(colour_choice::automatic)},
    {"always", static_cast<int>(colour_choice::always)},
    {"never", static_cast<int>(colour_choice::never)},
};

// Every code is a word --explain takes, standing for its index.
consteval std::array<choice, CHECK_CODE_COUNT> code_choices()
{
    std::array<choice, CHECK_CODE_COUNT> words{};
    for (std::size_t i = 0; i < CHECK_CODE_COUNT; ++i)
        words[i] = {CHECK_CODES[i].name, static_cast<int>(i)};
    return words;
}
constexpr std::array<choice, CHECK_CODE_COUNT> CODE_CHOICES = code_choices();

// One option: its long name, its short name (or none), the words its value
// may be (none for an option without a value), what a usage error calls its
// value when the words are too many to list (empty: they are listed), and
// what it sets; `value` is the chosen word's value, 0 for an option without
// one.
struct option {
    std::string_view name;
    std::string_view short_name;
    std::span<const choice> choices;
    std::string_view value_name;
    void (*apply)(settings& run, int value);
};

constexpr option OPTIONS[] = {
    {"--help", "-h", {}, "", [](settings& run, int) { run.asked = request::help; }},
    {"--version", "", {}, "", [](settings& run, int) { run.asked = request::version; }},
    {"--quiet", "-q", {}, "", [](settings& run, int) { run.quiet = true; }},
    {"--all-notes", "", {}, "", [](settings& run, int) { run.check.all_notes = true; }},
    {"--fix", "", {}, "", [](settings& run, int) 
     {
         if (run.mend != mending::diff) // --diff writes nothing, whatever else is asked
             run.mend = mending::fix;
     }},
    {"--diff", "", {}, "", [](settings& run, int) { run.mend = mending::diff; }},
    {"--format", "", FORMAT_CHOICES, "", [](settings& run, int value) { run.form = static_cast<output_form>(value); }},
    {"--color", "", COLOUR_CHOICES, "",
     [](settings& run, int value) { run.colour = static_cast<colour_choice>(value); }},
    {"--explain", "", CODE_CHOICES, "code",
     [](settings& run, int value) {
         run.asked = request::explain;
         run.explained = static_cast<std::size_t>(value);
     }},
    {"--lsp", "", {}, "", [](settings& run, int) { run.asked = request::serve; }},
};

// Each name, long or short, belongs to one option.
consteval bool option_names_unique()
{
    for (const option& a : OPTIONS)
        for (const option& b : OPTIONS)
            if (&a != &b && (a.name == b.name || (!a.short_name.empty() && a.short_name == b.short_name)))
                return false;
    return true;
}
static_assert(option_names_unique());

// The option that `arg` names, as "--name", "--name=value" or its short
// name; null when none does. `value` is then what follows the '=', and
// `glued` whether there was one.
const option* find_option(std::string_view arg, std::string_view& value, bool& glued)
{
    std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    glued = equals != std::string_view::npos;
    value = glued ? arg.substr(equals + 1) : std::string_view();
    std::string_view name = arg.substr(0, equals);
    for (const option& o : OPTIONS)
        if (name == o.name || (!glued && !o.short_name.empty() && name == o.short_name))
            return &o;
    return nullptr;
}

// Applies the option `o` with `value` (`has_value`: one was given); false,
// with the usage error in `problem`, when the option takes no value and has
// one, or needs one of its words and has none or another.
bool apply_option(const option& o, bool has_value, std::string_view value, settings& run, std::string& problem)
{
    if (o.choices.empty()) {
        if (has_value)
            problem = std::string(o.name) + " takes no value";
        else
            o.apply(run, 0);
        return !has_value;
    }
    std::string words;
    for (const choice& c : o.choices) {
        if (has_value && value == c.word) {
            o.apply(run, c.value);
            return true;
        }
        words += (words.empty() ? "" : &c == &o.choices.back() ? " or " : ", ") + std::string(c.word);
    }
    std::string named(o.value_name);
    if (named.empty())
        problem = std::string(o.name) +
                  (has_value ? " takes " + words + ", not \"" + std::string(value) + "\"" : " needs a value, " + words);
    else
        problem = std::string(o.name) + (has_value ? ": no such " + named + " \"" + std::string(value) + "\""
                                                   : " needs a " + named);
    return false;
}

// Reads the options and file names. Returns -1 to go on with the check or
// the server, or the status to exit with at once.
int read_arguments(int argc, char** argv, settings& run)
{
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool glued = false;
        if (options_end || arg == "-" || !arg.starts_with('-')) {
            run.files.push_back(argv[i]);
        } else if (arg == "--") {
            options_end = true;
        } else if (const option* o = find_option(arg, value, glued); o != nullptr) {
            // GNU's two forms: "--format=json", or the value as the next
            // argument, whatever it looks like.
            bool has_value = glued;
            if (!glued && !o->choices.empty() && i + 1 < argc) {
                value = argv[++i];
                has_value = true;
            }
            if (std::string problem; !apply_option(*o, has_value, value, run, problem))
                return usage_error(problem);
            if (run.asked == request::help)
                return print_info(help_text());
            if (run.asked == request::version)
                return print_info("rigcheck (carmod-tools) " CARMOD_VERSION "\n");
            if (std::string page; run.asked == request::explain && explain_code(CHECK_CODES[run.explained].name, page))
                return print_info(page);
        } else if (arg.starts_with("-Wno-")) {
            std::string_view code = arg.substr(5);
            if (!silence_code(run.check, code))
                return usage_error(std::string(arg) + (find_check_code(code) != nullptr ? ": an error cannot be silenced"
                                                                                         : ": no such code"));
        } else {
            return usage_error("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (run.asked == request::serve)
        return run.files.empty() ? -1 : usage_error("--lsp reads its documents from the editor, not from files");
    // Double-clicked in Explorer, it has no command line to be given files
    // on, and --help would be one more thing to type: what to do instead.
    if (run.files.empty() && console_of_its_own()) {
        std::fputs("rigcheck: no file to check. Drop definition texts on rigcheck.exe to check them, or on\n"
                   "compile.exe to compile them too; or open workshop.html to check a text as you write it.\n",
                   stderr);
        return TROUBLE;
    }
    if (run.files.empty())
        return usage_error("no file to check");
    for (const char* path : run.files)
        if (run.mend == mending::fix && std::strcmp(path, "-") == 0)
            return usage_error("--fix cannot write standard input back (--diff shows its fixes)");
    return -1;
}

// Whether the report is coloured: never in JSON; with "auto", only on a
// terminal that shows colour and when NO_COLOR is unset or empty. "always"
// readies a Windows console for the escape sequences where it can.
bool colour_report(const settings& run)
{
    if (run.form == output_form::json || run.colour == colour_choice::never)
        return false;
    if (run.colour == colour_choice::always) {
        allow_colour(stdout);
        return true;
    }
    const char* no_colour = std::getenv("NO_COLOR");
    return (no_colour == nullptr || *no_colour == '\0') && terminal_shows_colour(stdout);
}

// Reads all of `in` into `bytes`, but no more than a block past
// MAX_TEXT_BYTES; false, with errno set, when reading fails.
bool read_all(std::FILE* in, std::string& bytes)
{
    char block[1 << 16];
    errno = 0;
    for (std::size_t got; bytes.size() <= MAX_TEXT_BYTES && (got = std::fread(block, 1, sizeof block, in)) != 0;)
        bytes.append(block, got);
    return !std::ferror(in);
}

// Reads the file named `path` ("-" is standard input); false after one
// line on standard error.
bool read_file(const char* path, std::string& bytes)
{
    int reason = 0;
    if (std::strcmp(path, "-") == 0) {
        binary_mode(stdin);
        if (!read_all(stdin, bytes))
            reason = failure_errno();
    } else if (file_handle in(std::fopen(path, "rb")); !in || !read_all(in.get(), bytes)) {
        reason = failure_errno(); // before the close, which may set errno again
    }
    if (reason != 0) {
        std::fprintf(stderr, "rigcheck: cannot read \"%s\": %s\n", path, std::strerror(reason));
        return false;
    }
    if (bytes.size() > MAX_TEXT_BYTES) {
        std::fprintf(stderr, "rigcheck: \"%s\" is too large for a definition text (more than 16 MiB)\n", path);
        return false;
    }
    return true;
}

// What --fix leaves of a file: what a check of the file as it now is
// finds. The fixes are written when there are any; a file that cannot take
// them stays as it was, is reported as it is, and `failed` is set after one
// line on standard error. `applied` is the number of fixes that went in.
check_result fix_file(const char* path, std::string& bytes, const check_options& options,
                      std::size_t& applied, bool& failed)
{
    fixed_definition fixed = fix_definition(bytes, options);
    applied = 0;
    failed = false;
    if (fixed.bytes == bytes)
        return std::move(fixed.found);
    errno = 0;
    replace_outcome outcome = replace_file(path, fixed.bytes.data(), fixed.bytes.size());
    if (outcome == replace_outcome::unchanged) {
        int reason = failure_errno();
        std::fprintf(stderr, "rigcheck: cannot write the fixes to \"%s\": %s\n", path,
                     reason == EINVAL ? "not a regular file" : std::strerror(reason));
        failed = true;
        return check_definition(bytes, options);
    }
    if (outcome == replace_outcome::not_durable) {
        std::fprintf(stderr, "rigcheck: the fixes are in \"%s\", but a power loss could still undo them: %s\n", path,
                     std::strerror(failure_errno()));
        failed = true;
    }
    applied = fixed.applied;
    bytes = std::move(fixed.bytes);
    return std::move(fixed.found);
}

// Checks every file `run` names (and fixes them, or shows the fixes, as
// asked), returns the exit status.
int check_files(const settings& run)
{
    const text_options look{run.quiet, colour_report(run)};
    // A diff holds the files' own line ends, which a console in text mode
    // would change.
    if (run.mend == mending::diff)
        binary_mode(stdout);
    int status = CLEAN;
    bool written = true;
    for (const char* path : run.files) {
        std::string bytes;
        if (!read_file(path, bytes)) {
            status = TROUBLE;
            continue;
        }
        std::string name = std::strcmp(path, "-") == 0 ? STDIN_NAME : path;
        std::string out;
        if (run.mend == mending::diff) {
            // The diff alone: what the file would become, and whether it
            // would change at all.
            append_unified_diff(out, name, bytes, fix_definition(bytes, run.check).bytes, look.colour);
            if (!out.empty() && status == CLEAN)
                status = PROBLEMS;
            errno = 0;
            written = written && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
            continue;
        }
        std::size_t applied = 0;
        bool failed = false;
        check_result found = run.mend == mending::fix ? fix_file(path, bytes, run.check, applied, failed)
                                                      : check_definition(bytes, run.check);
        if (failed)
            status = TROUBLE;
        if (has_error_or_warning(found) && status == CLEAN)
            status = PROBLEMS;
        if (run.form == output_form::json) {
            append_json_form(out, name, found);
        } else {
            append_text_form(out, name, bytes, found, look);
            if (applied > 0)
                out += name + ": applied " + std::to_string(applied) + (applied == 1 ? " fix\n" : " fixes\n");
        }
        errno = 0;
        written = written && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    }
    // A report that went nowhere is no success.
    if (!written || !console_ok()) {
        std::fprintf(stderr, "rigcheck: error writing the report: %s\n", std::strerror(failure_errno()));
        return TROUBLE;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    prepare_process();
    settings run;
    int status = read_arguments(argc, argv, run);
    if (status < 0)
        status = run.asked == request::serve ? serve_language_server(stdin, stdout, run.check, CARMOD_VERSION)
                                             : check_files(run);
    // Started from Explorer (files dropped on it, a double click), the
    // window would close with the report unread; from a console it never
    // waits, so scripts and shells see no change. An editor's server runs
    // on a hidden console of its own, and must never wait.
    if (run.asked != request::serve && console_of_its_own()) {
        std::fputs(status == CLEAN ? "\nNo errors and no warnings. Press a key to close this window.\n"
                                   : "\nPress a key to close this window.\n",
                   stderr);
        std::fflush(stderr);
        wait_for_key();
    }
    return status;
}
