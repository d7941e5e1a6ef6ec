// Recording a run's changes to its folder from strace's listing, and the
// states a power loss can leave.
#include "power_loss.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace power_loss {

namespace {

// strace's options: every path and every written byte in hex (-xx), so
// that no byte is lost to quoting, and strings long enough for the
// largest write (a whole archive). Reads are not listed: their bytes would
// be printed too, and they change nothing.
const std::vector<std::string> TRACE_OPTIONS = {
    "-qq", "-y", "-xx", "-s", "16777216", "-e",
    "trace=openat,open,creat,ftruncate,truncate,write,pwrite64,writev,pwritev,pwritev2,copy_file_range,"
    "sendfile,splice,fallocate,fsync,fdatasync,sync_file_range,syncfs,sync,lseek,dup,dup2,dup3,fcntl,close,"
    "unlink,unlinkat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,mkdir,mkdirat",
};

// "\x2f\x74" -> "/t": strace's -xx escapes; anything else is kept.
std::string unescape(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// One listed call: its name, its arguments split at the top level, and
// its result.
struct listed_call {
    std::string name;
    std::vector<std::string> args;
    std::string result; // "3<\x2f...>", "0", "-1 ENOENT (...)"
    std::string line;

    bool failed() const { return result.empty() || result[0] == '-' || result[0] == '?'; }
    long long number() const { return std::stoll(result); }
};

bool parse_call(const std::string& line, listed_call& call)
{
    std::size_t paren = line.find('(');
    if (paren == 0 || paren == std::string::npos ||
        line.substr(0, paren).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return false;
    call = {};
    call.name = line.substr(0, paren);
    int depth = 0;
    bool quoted = false;
    std::string arg;
    std::size_t i = paren + 1;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            arg.push_back(c);
            if (c == '\\' && i + 1 < line.size())
                arg.push_back(line[++i]);
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '[' || c == '{' || c == '<') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0) {
            --depth;
        } else if (c == ')' && depth == 0) {
            break;
        } else if (c == ',' && depth == 0) {
            call.args.push_back(arg);
            arg.clear();
            if (i + 1 < line.size() && line[i + 1] == ' ')
                ++i;
            continue;
        }
        arg.push_back(c);
    }
    if (!arg.empty())
        call.args.push_back(arg);
    std::size_t equals = line.find("= ", i);
    if (equals == std::string::npos)
        return false;
    call.result = line.substr(equals + 2);
    call.line = line.substr(0, 160);
    return true;
}

// "5<\x2f...>" -> the path; "" where the descriptor names none.
std::string path_of(const std::string& annotated)
{
    std::size_t open = annotated.find('<');
    if (open == std::string::npos || annotated.back() != '>')
        return "";
    return unescape(annotated.substr(open + 1, annotated.size() - open - 2));
}

int descriptor_of(const std::string& annotated) { return std::stoi(annotated); }

// "[3476]" -> 3476; "NULL" -> -1.
std::int64_t offset_of(const std::string& arg) { return arg == "NULL" ? -1 : std::stoll(arg.substr(1)); }

std::string quoted_bytes(const std::string& arg)
{
    if (arg.size() < 2 || arg.front() != '"')
        throw std::runtime_error("not a string: " + arg.substr(0, 40));
    if (arg.size() >= 5 && arg.compare(arg.size() - 3, 3, "...") == 0)
        throw std::runtime_error("strace cut a written string short");
    return unescape(arg.substr(1, arg.size() - 2));
}

// Turns the listing into steps, replaying the run on the files as the
// program saw them (a copy's bytes are those its source held then).
class replay {
public:
    replay(recording& run, std::string folder) : run_(run), folder_(std::move(folder))
    {
        for (auto& [name, number] : run_.files_before)
            entries_[name] = number, files_.resize(std::max<std::size_t>(files_.size(), number + 1));
        for (std::size_t i = 0; i < run_.bytes_before.size(); ++i)
            files_[i] = run_.bytes_before[i];
    }

    void take(const listed_call& call)
    {
        const std::string& n = call.name;
        if (n == "openat" || n == "open" || n == "creat") {
            if (!call.failed())
                opened(call);
        } else if (n == "close") {
            positions_.erase(descriptor_of(call.args.at(0)));
        } else if (n == "dup" || n == "dup2" || n == "dup3" || (n == "fcntl" && call.args.size() > 1 &&
                                                                  call.args[1].rfind("F_DUPFD", 0) == 0)) {
            // Shares the position; only the number is new. Rare enough
            // here to treat the copy as its own.
            if (!call.failed())
                positions_[static_cast<int>(call.number())] = positions_[descriptor_of(call.args.at(0))];
        } else if (n == "lseek") {
            if (!call.failed())
                positions_[descriptor_of(call.args.at(0))] = call.number();
        } else if (n == "ftruncate") {
            if (int file = file_of(call.args.at(0)); file >= 0 && !call.failed())
                changed(call, {change::kind::set_length, "", "", file, std::stoll(call.args.at(1)), ""});
        } else if (n == "write" || n == "pwrite64") {
            wrote(call);
        } else if (n == "copy_file_range") {
            copied(call);
        } else if (n == "fsync" || n == "fdatasync") {
            flushed(call);
        } else if (n == "sync_file_range") {
            // Starts writing back without waiting and promises nothing:
            // what it wrote may still be lost, as if it had not been made.
        } else if (n == "unlink" || n == "unlinkat") {
            removed(call);
        } else if (n == "rename") {
            renamed(call);
        } else if (!call.failed() && n != "fcntl" && mentions_folder(call)) {
            run_.unmodelled.push_back(call.line);
        }
    }

private:
    recording& run_;
    std::string folder_;
    std::map<std::string, int> entries_; // the folder as the program sees it
    std::vector<std::string> files_;     // by number, as the program sees them
    std::map<int, std::int64_t> positions_;

    // The copy that made the last step, while it may still go on.
    struct copy_run {
        int from = -1;
        std::int64_t from_end = 0;
        int to = -1;
        std::int64_t to_end = 0;
        std::size_t step = SIZE_MAX;
    };
    copy_run last_copy_;

    bool mentions_folder(const listed_call& call) const
    {
        for (const std::string& arg : call.args)
            if (unescape(arg).find(folder_) != std::string::npos)
                return true;
        return false;
    }

    // The name in the folder of a path, or "" for a path elsewhere.
    std::string name_in_folder(const std::string& path) const
    {
        if (path.size() <= folder_.size() + 1 || path.compare(0, folder_.size(), folder_) != 0 ||
            path[folder_.size()] != '/' || path.find('/', folder_.size() + 1) != std::string::npos)
            return "";
        return path.substr(folder_.size() + 1);
    }

    // The file number of an annotated descriptor, or -1 for a file elsewhere.
    int file_of(const std::string& annotated) const
    {
        auto entry = entries_.find(name_in_folder(path_of(annotated)));
        return entry == entries_.end() ? -1 : entry->second;
    }

    void changed(const listed_call& call, change what)
    {
        if (what.what == change::kind::set_length)
            files_[what.file].resize(static_cast<std::size_t>(what.offset));
        if (what.what == change::kind::write) {
            std::string& bytes = files_[what.file];
            auto end = static_cast<std::size_t>(what.offset) + what.bytes.size();
            if (bytes.size() < end)
                bytes.resize(end);
            bytes.replace(static_cast<std::size_t>(what.offset), what.bytes.size(), what.bytes);
        }
        step s;
        s.change = std::move(what);
        s.call = call.line;
        run_.steps.push_back(std::move(s));
    }

    void opened(const listed_call& call)
    {
        const std::string path = path_of(call.result);
        const int fd = static_cast<int>(call.number());
        positions_[fd] = 0;
        if (path == folder_)
            return;
        const std::string name = name_in_folder(path);
        if (name.empty())
            return;
        const std::string& flags = call.args.at(call.name == "openat" ? 2 : 1);
        if (entries_.count(name) == 0) {
            if (flags.find("O_CREAT") == std::string::npos)
                throw std::runtime_error("opened a file the replay does not know: " + call.line);
            entries_[name] = static_cast<int>(files_.size());
            files_.emplace_back();
            changed(call, {change::kind::create, name, "", entries_[name], 0, ""});
        }
        if (flags.find("O_TRUNC") != std::string::npos)
            changed(call, {change::kind::set_length, "", "", entries_[name], 0, ""});
    }

    void wrote(const listed_call& call)
    {
        const int fd = descriptor_of(call.args.at(0));
        const int file = file_of(call.args.at(0));
        if (call.failed())
            return;
        const auto done = static_cast<std::size_t>(call.number());
        std::int64_t at = call.name == "pwrite64" ? std::stoll(call.args.at(3)) : positions_[fd];
        if (call.name == "write")
            positions_[fd] += static_cast<std::int64_t>(done);
        if (file < 0)
            return;
        changed(call, {change::kind::write, "", "", file, at, quoted_bytes(call.args.at(1)).substr(0, done)});
    }

    void copied(const listed_call& call)
    {
        const int from = file_of(call.args.at(0));
        const int to = file_of(call.args.at(2));
        if (call.failed() || to < 0)
            return;
        if (from < 0 || offset_of(call.args.at(1)) < 0 || offset_of(call.args.at(3)) < 0)
            throw std::runtime_error("a copy the replay cannot follow: " + call.line);
        const auto done = static_cast<std::size_t>(call.number());
        const std::int64_t from_offset = offset_of(call.args.at(1));
        const std::int64_t to_offset = offset_of(call.args.at(3));
        std::string bytes = files_[from].substr(static_cast<std::size_t>(from_offset), done);
        // A copy that goes on from where the one just before it stopped, in
        // both files, is one copy made in pieces: to a power loss it is one
        // write of the whole, which the model keeps, drops or loses whole.
        if (!run_.steps.empty() && last_copy_.step == run_.steps.size() - 1 && last_copy_.from == from &&
            last_copy_.from_end == from_offset && last_copy_.to == to && last_copy_.to_end == to_offset) {
            std::string& target = files_[to];
            if (target.size() < static_cast<std::size_t>(to_offset) + done)
                target.resize(static_cast<std::size_t>(to_offset) + done);
            target.replace(static_cast<std::size_t>(to_offset), done, bytes);
            run_.steps.back().change.bytes += bytes;
        } else {
            changed(call, {change::kind::write, "", "", to, to_offset, std::move(bytes)});
            last_copy_.step = run_.steps.size() - 1;
            last_copy_.from = from;
            last_copy_.to = to;
        }
        last_copy_.from_end = from_offset + static_cast<std::int64_t>(done);
        last_copy_.to_end = to_offset + static_cast<std::int64_t>(done);
    }

    void flushed(const listed_call& call)
    {
        if (call.failed())
            return;
        step s;
        s.call = call.line;
        if (path_of(call.args.at(0)) == folder_) {
            s.what = step::kind::flush_folder;
        } else if (int file = file_of(call.args.at(0)); file >= 0) {
            s.what = step::kind::flush_file;
            s.file = file;
        } else {
            return;
        }
        run_.steps.push_back(std::move(s));
    }

    void removed(const listed_call& call)
    {
        if (call.failed())
            return;
        std::string path = quoted_bytes(call.args.at(call.name == "unlink" ? 0 : 1));
        if (path.empty() || path[0] != '/')
            path = path_of(call.args.at(0)) + "/" + path; // relative to unlinkat's folder
        const std::string name = name_in_folder(path);
        if (name.empty() || entries_.erase(name) == 0)
            return;
        changed(call, {change::kind::remove, name, "", -1, 0, ""});
    }

    // rename with two absolute paths, as a program that replaces a file
    // beside itself makes it.
    void renamed(const listed_call& call)
    {
        if (call.failed())
            return;
        const std::string from = name_in_folder(quoted_bytes(call.args.at(0)));
        const std::string to = name_in_folder(quoted_bytes(call.args.at(1)));
        auto entry = entries_.find(from);
        if (from.empty() || to.empty() || entry == entries_.end())
            throw std::runtime_error("a rename the replay cannot follow: " + call.line);
        const int file = entry->second;
        entries_.erase(entry);
        entries_[to] = file;
        changed(call, {change::kind::rename, to, from, file, 0, ""});
    }
};

// The disk as a power loss finds it: folder entries and file bytes, each
// as last flushed.
struct disk {
    std::map<std::string, int> entries;
    std::vector<std::string> files;
};

// A change to the folder's entries, kept ('k') or dropped ('d').
void apply(std::map<std::string, int>& entries, const change& c, char choice)
{
    if (choice == 'd')
        return;
    if (c.what == change::kind::rename) {
        // What the name held before is gone with it; the file under the old
        // name moves, if the creation of that name was kept at all.
        auto moved = entries.find(c.old_name);
        if (moved != entries.end() && moved->second == c.file) {
            entries.erase(moved);
            entries[c.name] = c.file;
        }
    } else if (c.what == change::kind::create) {
        entries[c.name] = c.file;
    } else {
        entries.erase(c.name);
    }
}

// A change to a file's bytes: kept ('k'), or for a write, its length kept
// with its bytes lost ('l'). A dropped one never comes here.
void apply(std::string& bytes, const change& c, char choice)
{
    if (c.what == change::kind::set_length) {
        bytes.resize(static_cast<std::size_t>(c.offset));
        return;
    }
    auto end = static_cast<std::size_t>(c.offset) + c.bytes.size();
    if (bytes.size() < end)
        bytes.resize(end);
    if (choice == 'l')
        std::fill_n(bytes.begin() + c.offset, c.bytes.size(), '\0');
    else
        bytes.replace(static_cast<std::size_t>(c.offset), c.bytes.size(), c.bytes);
}

// The letters a change can take: a write can also lose its bytes.
std::string_view choices_for(const change& c) { return c.what == change::kind::write ? "kdl" : "kd"; }

} // namespace

recording record(const faults::command& cmd)
{
    recording run;
    const std::string folder = fs::canonical(cmd.folder).string();
    for (const auto& entry : fs::directory_iterator(folder)) {
        run.files_before[entry.path().filename().string()] = static_cast<int>(run.bytes_before.size());
        run.bytes_before.push_back(testkit::read_file(entry.path()));
    }
    testkit::temp_dir scratch;
    const std::string trace_path = (scratch / "trace").string();
    std::vector<std::string> args = TRACE_OPTIONS;
    args.insert(args.end(), {"-o", trace_path});
    args.insert(args.end(), cmd.strace_options.begin(), cmd.strace_options.end());
    args.push_back("--");
    args.push_back(cmd.program.string());
    args.insert(args.end(), cmd.args.begin(), cmd.args.end());
    run.result = testkit::run(STRACE_PROGRAM, args, cmd.folder, cmd.options);

    replay replayed(run, folder);
    std::ifstream trace(trace_path, std::ios::binary);
    listed_call call;
    for (std::string line; std::getline(trace, line);)
        if (parse_call(line, call))
            replayed.take(call);
    return run;
}

bool for_each_state(const recording& run, std::size_t limit, const std::function<void(const crash_state&)>& visit)
{
    disk flushed;
    for (std::size_t i = 0; i < run.bytes_before.size(); ++i)
        flushed.files.push_back(run.bytes_before[i]);
    flushed.entries = run.files_before;
    std::vector<const change*> pending;
    for (std::size_t done = 0;; ++done) {
        std::size_t count = 1;
        for (const change* c : pending)
            count *= choices_for(*c).size();
        if (count > limit)
            return false;
        // Every combination of the letters, as a number in mixed radix.
        for (std::size_t n = 0; n < count; ++n) {
            crash_state state;
            state.steps_done = done;
            std::map<std::string, int> entries = flushed.entries;
            // A file gets bytes of its own only where a change touches it.
            std::map<int, std::string> changed;
            std::size_t rest = n;
            for (const change* c : pending) {
                std::string_view letters = choices_for(*c);
                char choice = letters[rest % letters.size()];
                rest /= letters.size();
                state.choices.push_back(choice);
                if (c->what == change::kind::create || c->what == change::kind::remove ||
                    c->what == change::kind::rename) {
                    apply(entries, *c, choice);
                } else if (choice != 'd') {
                    auto [own, first] = changed.try_emplace(c->file);
                    if (first && static_cast<std::size_t>(c->file) < flushed.files.size())
                        own->second = flushed.files[c->file];
                    apply(own->second, *c, choice);
                }
            }
            static const std::string never_written;
            for (auto& [name, file] : entries) {
                auto own = changed.find(file);
                state.files[name] = own != changed.end()                                    ? &own->second
                                    : static_cast<std::size_t>(file) < flushed.files.size() ? &flushed.files[file]
                                                                                            : &never_written;
            }
            visit(state);
        }
        if (done == run.steps.size())
            return true;
        // The next step: a change waits for a flush; a flush makes what it
        // covers part of the disk, in the order it was done.
        const step& s = run.steps[done];
        if (s.what == step::kind::change) {
            pending.push_back(&s.change);
            continue;
        }
        const bool folder = s.what == step::kind::flush_folder;
        std::vector<const change*> still;
        for (const change* c : pending) {
            bool entry = c->what == change::kind::create || c->what == change::kind::remove ||
                         c->what == change::kind::rename;
            if (entry == folder && (folder || c->file == s.file)) {
                if (entry) {
                    apply(flushed.entries, *c, 'k');
                } else {
                    if (static_cast<std::size_t>(c->file) >= flushed.files.size())
                        flushed.files.resize(c->file + 1);
                    apply(flushed.files[c->file], *c, 'k');
                }
            } else {
                still.push_back(c);
            }
        }
        pending = std::move(still);
    }
}

const std::string* crash_state::file(const std::string& name) const
{
    auto found = files.find(name);
    return found == files.end() ? nullptr : found->second;
}

void put_on_disk(const crash_state& state, const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (state.files.count(entry.path().filename().string()) == 0)
            fs::remove_all(entry.path());
    for (const auto& [name, bytes] : state.files)
        testkit::write_file(folder / name, *bytes);
}

} // namespace power_loss
