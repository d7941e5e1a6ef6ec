// How soon rigcheck --lsp answers an edit, driven over a pipe as an editor
// drives it: the time from writing a didChange notification to having read
// the whole publishDiagnostics it causes, over a thousand edits of a
// 256-line definition, and the server's resident memory after them
// (VmRSS, and its peak VmHWM, from /proc). Three definitions, each served
// by a fresh process: the benchmark definition of bench/random_definition.h,
// the mistaken one, with a mistake on every line, and the odd one, with
// lines no one types. Each edit rewrites one line picked at random with a
// new value of the same shape (a plain number, or a number with a thousands
// comma), so the text keeps its character and its diagnostics change. An
// odd line is replaced whole by a line of the odd definition of another
// seed, and the whole text is sent, as editors without ranged changes send
// it: its lone CRs end lines for the protocol, not for the definition, and
// a ranged change would have to count them.
//
//   lsp_benchmark SERVER [edits] [seed]
//
// SERVER is rigcheck, or the WebAssembly server's script (rigcheck-lsp.js
// of lsp-wasm/, as the VS Code extension runs it where no rigcheck is
// packed), which the node on the PATH runs; its memory is then that of
// the whole node process.
//
// Linux only (pipes, fork, /proc); built with the benchmarks, run by hand.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "check_json.h"
#include "message_framing.h"
#include "random_definition.h"

namespace {

struct server_process {
    pid_t pid = -1;
    int to = -1;           // its standard input
    std::FILE* from = nullptr; // its standard output
};

bool start(const char* server_path, server_process& server)
{
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return false;
    server.pid = fork();
    if (server.pid < 0)
        return false;
    if (server.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        if (std::string_view(server_path).ends_with(".js"))
            execlp("node", "node", server_path, "--lsp", static_cast<char*>(nullptr));
        else
            execl(server_path, server_path, "--lsp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    server.to = in[1];
    server.from = fdopen(out[0], "rb");
    return server.from != nullptr;
}

bool send(const server_process& server, const std::string& body)
{
    std::string message = framed(body);
    for (std::size_t done = 0; done < message.size();) {
        ssize_t wrote = write(server.to, message.data() + done, message.size() - done);
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Reads messages until one holds `marker`; false when the server ends.
bool read_until(const server_process& server, const std::string& marker)
{
    std::string body;
    while (read_message(server.from, body) == read_outcome::message)
        if (body.find(marker) != std::string::npos)
            return true;
    return false;
}

std::string memory_line(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::string found;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:") || line.starts_with("VmHWM:"))
            found += (found.empty() ? "" : ", ") + line.substr(0, 6) + " " + line.substr(line.find_first_not_of(" \t", 6));
    return found;
}

double percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[at];
}

// How an edit rewrites a line: see the top of the file.
enum class edit_kind { plain, mistaken, odd };

bool measure(const char* server_path, const char* name, const std::string& text, edit_kind kind, int edits,
             std::uint64_t seed)
{
    server_process server;
    if (!start(server_path, server))
        return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    send(server, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
    if (!read_until(server, R"("id":1)"))
        return false;
    send(server, R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    std::string open = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                       R"({"uri":"file:///bench.txt","languageId":"cardef","version":1,"text":)";
    append_json_string(open, text);
    send(server, open + "}}}");
    if (!read_until(server, "publishDiagnostics"))
        return false;

    random_definition_detail::random_keys random(seed);
    std::vector<std::string> odd_lines;
    if (kind == edit_kind::odd) {
        std::string other = odd_definition(seed + 1);
        for (std::size_t at = 0, end; (end = other.find('\n', at)) != std::string::npos; at = end + 1)
            odd_lines.push_back(other.substr(at, end - at));
        odd_lines.resize(odd_lines.size() - 2); // not its tire lines
    }
    std::vector<double> millis;
    for (int edit = 0; edit < edits; ++edit) {
        // Tire lines are left alone: the text keeps compiling or not as it
        // did.
        auto line = static_cast<std::size_t>(random.below(lines.size() - 2));
        std::string version = std::to_string(edit + 2);
        std::string change = R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
                             R"({"uri":"file:///bench.txt","version":)" + version + R"(},"contentChanges":[{)";
        if (kind == edit_kind::odd) {
            lines[line] = odd_lines[static_cast<std::size_t>(random.below(odd_lines.size()))];
            std::string whole;
            for (const std::string& l : lines)
                whole.append(l).append("\n");
            change += R"("text":)";
            append_json_string(change, whole);
            change += "}]}}";
        } else {
            std::string key = lines[line].substr(0, lines[line].find(' '));
            char value[32];
            if (kind == edit_kind::mistaken)
                std::snprintf(value, sizeof value, " %d,%03d", 1 + random.below(99), random.below(1000));
            else
                std::snprintf(value, sizeof value, " %d.%04d", random.below(10000), random.below(10000));
            std::string range = R"({"start":{"line":)" + std::to_string(line) + R"(,"character":0},"end":{"line":)" +
                                std::to_string(line) + R"(,"character":)" + std::to_string(lines[line].size()) + "}}";
            lines[line] = key + value;
            change += R"("range":)" + range + R"(,"text":")" + lines[line] + "\"}]}}";
        }
        auto start_time = std::chrono::steady_clock::now();
        if (!send(server, change) || !read_until(server, "\"version\":" + version + ","))
            return false;
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_time).count());
    }
    std::string memory = memory_line(server.pid);
    send(server, R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
    read_until(server, R"("id":2)");
    send(server, R"({"jsonrpc":"2.0","method":"exit"})");
    int status = 0;
    waitpid(server.pid, &status, 0);
    std::fclose(server.from);
    close(server.to);
    std::printf("%-9s %d edits: median %.3f ms, p99 %.3f ms, max %.3f ms; %s; exit status %d\n", name, edits,
                percentile(millis, 0.5), percentile(millis, 0.99), percentile(millis, 1.0), memory.c_str(),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: lsp_benchmark SERVER [edits] [seed]\n");
        return 2;
    }
    int edits = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : BENCH_SEED;
    if (edits < 1)
        edits = 1;
    bool ok = measure(argv[1], "plain", random_definition(seed), edit_kind::plain, edits, seed) &&
              measure(argv[1], "mistaken", mistaken_definition(seed), edit_kind::mistaken, edits, seed) &&
              measure(argv[1], "odd", odd_definition(seed), edit_kind::odd, edits, seed);
    if (!ok)
        std::fprintf(stderr, "lsp_benchmark: the server at %s did not answer as expected\n", argv[1]);
    return ok ? 0 : 1;
}
