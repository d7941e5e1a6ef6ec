// Checking and compiling a dropped text, writing out a dropped car file
// (see dropped_file.h).
#include "dropped_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "car_file.h"
#include "check.h"
#include "compile.h"
#include "dump.h"
#include "file_handle.h"
#include "file_kind.h"
#include "line_store.h"
#include "platform.h"
#include "print_diagnostics.h"

namespace {

// The most a dropped file is read of: far beyond any definition (rigsmith
// reads at most 256 lines of 255 characters), and what rigcheck takes.
constexpr std::size_t MAX_TEXT_BYTES = std::size_t{16} << 20;

// A dropped file, read whole.
struct dropped {
    std::string path;
    std::string name;     // its own name, without the folders
    std::string bytes;    // up to a block past MAX_TEXT_BYTES
    file_status identity; // to tell it from the file it would be written to
};

std::string name_of(std::string_view path) { return std::string(path.substr(file_name_start(path))); }

// `path` with the extension of its name (from its last '.', unless that
// starts the name) replaced by `extension`, or `extension` added.
std::string with_extension(std::string_view path, std::string_view extension)
{
    std::size_t start = file_name_start(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= start)
        dot = path.size();
    return std::string(path.substr(0, dot)) + std::string(extension);
}

std::span<const unsigned char> as_bytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Reads the file whole; false, with errno set, when it cannot be.
bool read_dropped(dropped& file)
{
    file_handle in(std::fopen(file.path.c_str(), "rb"));
    if (!in || !get_file_status(stream_descriptor(in.get()), file.identity))
        return false;
    char block[1 << 16];
    errno = 0;
    for (std::size_t got;
         file.bytes.size() <= MAX_TEXT_BYTES && (got = std::fread(block, 1, sizeof block, in.get())) != 0;)
        file.bytes.append(block, got);
    return !std::ferror(in.get());
}

// How write_new_file ended.
enum class new_file { written, exists, failed };

// Writes `bytes` into a new file at `path`, flushed to the disk: never
// over anything that is there (`exists`, and nothing is written), and
// never leaving a file that could not be written whole (`failed`, with
// errno set, and the file made here is removed).
new_file write_new_file(const char* path, std::string_view bytes)
{
    if (kind_of_path(path) != path_kind::missing)
        return new_file::exists;
    bool created = false;
    file_descriptor out(open_file(path, file_access::write_create, created));
    if (!out)
        return new_file::failed;
    if (!created) // made by someone else since it was looked for
        return new_file::exists;
    file_status made;
    errno = 0;
    bool ok = get_file_status(out.get(), made) && write_all(out.get(), bytes.data(), bytes.size()) &&
              sync_file(out.get()) && check_written(out.get());
    int error = failure_errno();
    out.reset();
    if (ok && !sync_parent_folder(path)) {
        ok = false;
        error = failure_errno();
    }
    if (!ok) {
        remove_same_file(path, made);
        errno = error;
        return new_file::failed;
    }
    return new_file::written;
}

std::string reason(int error) { return std::strerror(error); }

// "2 errors, 1 warning", "1 warning", or "no errors and no warnings".
std::string problem_counts(std::span<const diagnostic> found)
{
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const diagnostic& d : found) {
        errors += d.level == severity::error;
        warnings += d.level == severity::warning;
    }
    auto counted = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    if (errors == 0 && warnings == 0)
        return "no errors and no warnings";
    if (errors == 0)
        return counted(warnings, "warning");
    return counted(errors, "error") + (warnings == 0 ? "" : ", " + counted(warnings, "warning"));
}

// How a file ended: whether it was compiled or written out, and the
// closing line that says so, after its name.
struct outcome {
    bool done;
    std::string said;
};

outcome not_done(std::string said) { return {false, std::move(said)}; }

// Writes the car file compiled from `text` to `car_path`: into a new file,
// or over an older car file in one step. `counts` begins the closing line.
outcome write_car_file(const dropped& text, const std::string& car_path, std::string_view bytes,
                       const std::string& counts)
{
    const std::string car = name_of(car_path);
    errno = 0;
    switch (write_new_file(car_path.c_str(), bytes)) {
    case new_file::written:
        return {true, counts + ": compiled to " + car};
    case new_file::failed:
        return not_done(counts + ": not compiled, because " + car + " cannot be written (" + reason(failure_errno()) +
                        ")");
    case new_file::exists:
        break;
    }
    const std::string kept = "; " + car + " is as it was";
    if (kind_of_path(car_path.c_str()) != path_kind::file)
        return not_done(counts + ": not compiled, because " + car + " is not a file" + kept);
    // A link from NAME.cf to the text would have the text replaced.
    bool created = false;
    file_descriptor older(open_file(car_path.c_str(), file_access::read, created));
    file_status older_identity;
    if (!older || !get_file_status(older.get(), older_identity))
        return not_done(counts + ": not compiled, because " + car + " cannot be read (" + reason(failure_errno()) +
                        ")" + kept);
    older.reset();
    if (same_file(older_identity, text.identity))
        return not_done(counts + ": not compiled, because " + car + " is this same file under another name" + kept);
    errno = 0;
    switch (replace_file(car_path.c_str(), bytes.data(), bytes.size())) {
    case replace_outcome::replaced:
        return {true, counts + ": compiled to " + car + ", replacing the older one"};
    case replace_outcome::unchanged:
        return not_done(counts + ": not compiled, because " + car + " cannot be written (" + reason(failure_errno()) +
                        ")" + kept);
    case replace_outcome::not_durable:
        break;
    }
    return not_done(counts + ": compiled to " + car + ", but a power loss could still undo it (" +
                    reason(failure_errno()) + ")");
}

// Checks the text, lists its problems on the console, and compiles it when
// it has no error.
outcome compile_text(const dropped& text, bool colour, std::FILE* console)
{
    if (text.bytes.size() > MAX_TEXT_BYTES)
        return not_done("not compiled, because it is too large for a definition text (more than 16 MiB)");
    check_result found = check_definition(text.bytes, check_options{});
    std::string report;
    append_text_form(report, text.name, text.bytes, found, text_options{false, colour});
    std::fputs(report.c_str(), console);
    const std::string counts = problem_counts(found);

    const std::string car_path = with_extension(text.path, ".cf");
    const std::string kept = kind_of_path(car_path.c_str()) != path_kind::missing
                                 ? "; " + name_of(car_path) + " is as it was"
                                 : "";
    for (const diagnostic& d : found)
        if (d.level == severity::error)
            return not_done(counts + ": not compiled" + kept);
    // The checker finds an error exactly where rigsmith fails; should they
    // ever differ, rigsmith's own line says why on the console.
    static line_store store;
    car_record record;
    if (!read_definition_text(text.bytes, store) || !compile_lines(store, record, console))
        return not_done(counts + ": not compiled, because rigsmith refuses it (see above)" + kept);
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    return write_car_file(text, car_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          counts);
}

// Writes the car file out as its text, with CR LF line ends, as Windows
// editors show them.
outcome write_out_car(const dropped& car)
{
    std::string text;
    std::string problem;
    if (!dump_car_file(as_bytes(car.bytes), text, problem))
        return not_done("not written out: " + problem);
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text)
        crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);

    const std::string text_path = with_extension(car.path, ".txt");
    const std::string name = name_of(text_path);
    errno = 0;
    switch (write_new_file(text_path.c_str(), crlf)) {
    case new_file::written:
        return {true, "written out as " + name};
    case new_file::exists:
        return not_done("not written out, because " + name + " is already there (rename or move it first)");
    case new_file::failed:
        break;
    }
    return not_done("not written out, because " + name + " cannot be written (" + reason(failure_errno()) + ")");
}

// What to do with the file, by what it is.
outcome handle(dropped& file, bool colour, std::FILE* console)
{
    if (kind_of_path(file.path.c_str()) == path_kind::folder)
        return not_done("left alone, because it is a folder (drop the files in it instead)");
    if (!read_dropped(file))
        return not_done("left alone, because it cannot be read (" + reason(failure_errno()) + ")");
    switch (kind_of_file(file.name, as_bytes(file.bytes))) {
    case file_kind::text:
        return compile_text(file, colour, console);
    case file_kind::car:
        return write_out_car(file);
    case file_kind::other:
        break;
    }
    return not_done("left alone, because it is neither a definition text nor a car file (it holds binary data)");
}

} // namespace

bool handle_dropped_file(const char* path, bool colour, std::FILE* console)
{
    dropped file{path, name_of(path), {}, {}};
    outcome ended = handle(file, colour, console);
    std::fputs((file.name + ": " + ended.said + "\n").c_str(), console);
    return ended.done;
}
