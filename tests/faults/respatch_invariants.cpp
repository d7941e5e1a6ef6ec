/*
 * Judges a respatch folder after a run by comparing fingerprints (length plus an FNV-1a digest) of
 * ui.res, ui.bak and dashmod.bin with those of the generated original, patch and patched bytes,
 * which are built and digested once on first use. check_stop first applies the rules that hold
 * after any stop, even a kill. For a run that was not killed, it then matches the status and
 * output against a table of message patterns and what each says of ui.res. check_next_run runs the
 * program again in the same folder and accepts only a correct patch or a refusal that leaves
 * ui.res alone.
 */
#include "respatch_invariants.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <vector>

namespace fs = std::filesystem;

namespace respatch_invariants {

namespace {

using testkit::MISMATCH;

// What a message says of "ui.res".
enum class archive_after {
    untouched,    // as it was: the run stopped before changing it
    restored,     // the original, written back from "ui.bak"
    not_restored, // anything but the unpatched size; "ui.bak" holds the original
};

// One row per documented stop: the exit status it comes with, a pattern the whole output must
// match, and what it implies for ui.res.
struct documented_message {
    int status;
    const char* pattern;
    archive_after after;
};

// The table of messages in docs/programs.md, one row per form; REASON is the
// system's text for an errno.
const documented_message MESSAGES[] = {
    {255, R"re(filesize mismatch, aborted!\n)re", archive_after::untouched},
    {1, R"re(cannot (open|identify) "(ui\.res|ui\.bak|dashmod\.bin)" \([^()]+\), aborted!\n)re", archive_after::untouched},
    {1, R"re("dashmod\.bin" is too short \(\d+ bytes, needs 117708\), aborted!\n)re", archive_after::untouched},
    {1, R"re("(ui\.bak|dashmod\.bin)" is not a regular file, aborted!\n)re", archive_after::untouched},
    {1, R"re("(ui\.bak" is "(ui\.res|dashmod\.bin)|dashmod\.bin" is "ui\.res)" itself, aborted!\n)re",
     archive_after::untouched},
    {1, R"re(out of memory \(7109034 bytes needed\), aborted!\n)re", archive_after::untouched},
    {1, R"re(cannot (read "ui\.res"|write "ui\.bak") \(([^()]+|it ends at byte \d+)\), aborted!\n)re",
     archive_after::untouched},
    {1,
     R"re(cannot (read "(dashmod\.bin|ui\.bak)"|write "ui\.res") \(([^()]+|it ends at byte \d+)\), ui\.res restored from ui\.bak, aborted!\n)re",
     archive_after::restored},
    {2,
     R"re(cannot (read "(dashmod\.bin|ui\.bak)"|write "ui\.res") \(([^()]+|it ends at byte \d+)\), ui\.res could not be restored \(ui\.bak holds the unpatched archive\), aborted!\n)re",
     archive_after::not_restored},
};

const documented_message* find_message(const testkit::run_result& r)
{
    for (const documented_message& m : MESSAGES)
        if (m.status == r.status && std::regex_match(r.out, std::regex(m.pattern)))
            return &m;
    // check_stop reports a null result as an undocumented stop.
    return nullptr;
}

// A file's length and a digest of its bytes: after every run three files
// of 7 MB are compared, and reading them into strings would cost more
// than the runs. Length -1 when there is no regular file of the name.
struct fingerprint {
    // The default {-1, 0} can never equal the print of an existing file, not even an empty one,
    // whose size is 0.
    std::int64_t size = -1;
    std::uint64_t digest = 0;
    bool operator==(const fingerprint&) const = default;
};

// FNV-1a, a word at a time.
void digest_into(std::uint64_t& digest, const char* bytes, std::size_t size)
{
    constexpr std::uint64_t PRIME = 0x100000001B3ull;
    std::size_t i = 0;
    // Whole 8-byte words are XORed in host byte order, copied with memcpy to avoid unaligned
    // reads, and only a tail of under 8 bytes goes in byte by byte. The digest therefore depends
    // on where the words start, which is why both overloads feed the same BLOCK-sized pieces.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        digest = (digest ^ word) * PRIME;
    }
    for (; i < size; ++i)
        digest = (digest ^ static_cast<unsigned char>(bytes[i])) * PRIME;
}

// Blocks of a multiple of 8 bytes, so that a file and a string of the
// same bytes digest alike.
constexpr std::size_t BLOCK = 1 << 20;

fingerprint fingerprint_of(const std::string& bytes)
{
    // A string of ARCHIVE_SIZE 7,109,034 bytes goes in as six full blocks and a last one of
    // 817,578 bytes, the same pieces the file reader sees.
    fingerprint print{static_cast<std::int64_t>(bytes.size()), 0xCBF29CE484222325ull};
    for (std::size_t at = 0; at < bytes.size(); at += BLOCK)
        digest_into(print.digest, bytes.data() + at, std::min(BLOCK, bytes.size() - at));
    return print;
}

fingerprint fingerprint_of(const fs::path& path)
{
    if (!fs::is_regular_file(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    // Reused across calls so that each file does not allocate a fresh megabyte.
    static std::vector<char> block(BLOCK);
    fingerprint print{0, 0xCBF29CE484222325ull};
    // The read of the last, short block fails, but gcount is still above zero, so that block is
    // digested too; the loop ends when nothing was read.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        digest_into(print.digest, block.data(), static_cast<std::size_t>(in.gcount()));
        print.size += in.gcount();
    }
    return print;
}

// The inputs and the patched archive, fingerprinted once.
struct expected_prints {
    fingerprint original = fingerprint_of(respatch_invariants::original());
    fingerprint patch = fingerprint_of(respatch_invariants::patch());
    fingerprint patched = fingerprint_of(respatch_invariants::patched());
};

const expected_prints& expected()
{
    // Built on the first call, so the three 7 MB strings are digested once for all checks.
    static const expected_prints prints;
    return prints;
}

} // namespace

const std::string& original()
{
    static const std::string bytes = testkit::seeded_bytes(ARCHIVE_SIZE, 11);
    return bytes;
}

const std::string& patch()
{
    static const std::string bytes = testkit::seeded_bytes(PATCH_USED, 12);
    return bytes;
}

const std::string& patched()
{
    static const std::string bytes = testkit::expected_patched(original(), patch());
    return bytes;
}

void make_unpatched(const fs::path& folder)
{
    // Copied from files written once: faster than writing them anew.
    static const testkit::temp_dir inputs;
    // The comma expression writes both files once, during the static's initialisation on the first
    // call; later calls only copy.
    static const bool written = (testkit::write_file(inputs / "ui.res", original()),
                                 testkit::write_file(inputs / "dashmod.bin", patch()), true);
    (void)written;
    // copy_file with default options fails with an exception if the target exists, so `folder`
    // must not hold these files yet.
    fs::copy_file(inputs / "ui.res", folder / "ui.res");
    fs::copy_file(inputs / "dashmod.bin", folder / "dashmod.bin");
}

std::vector<std::string> check_stop(const fs::path& folder, const testkit::run_result& r)
{
    std::vector<std::string> problems;
    const fingerprint archive = fingerprint_of(folder / "ui.res");
    const fingerprint backup = fingerprint_of(folder / "ui.bak");
    // These three rules are checked before the early return for crashed runs, because they must
    // hold even after a kill.
    if (fingerprint_of(folder / "dashmod.bin") != expected().patch)
        problems.push_back("dashmod.bin changed");
    if (archive != expected().original && backup != expected().original)
        problems.push_back("the unpatched archive is lost");
    if (archive.size == static_cast<std::int64_t>(ARCHIVE_SIZE) && archive != expected().original)
        problems.push_back("ui.res has the unpatched size and other bytes");
    // A killed run has no status or message to judge.
    if (r.crashed)
        return problems;
    if (!r.err.empty())
        problems.push_back("standard error: " + r.err);
    if (r.status == 0) {
        if (!r.out.empty())
            problems.push_back("status 0 with a message: " + r.out);
        // Success needs both files: the patched archive, and the original kept in the backup.
        if (archive != expected().patched || backup != expected().original)
            problems.push_back("status 0 without the patched archive and its backup");
        return problems;
    }
    const documented_message* message = find_message(r);
    if (message == nullptr) {
        problems.push_back("status " + std::to_string(r.status) + " with no documented message: " + r.out);
        return problems;
    }
    // Both untouched and restored promise the original in ui.res. not_restored promises only that
    // ui.bak holds it, which the check above already covers.
    if (message->after != archive_after::not_restored && archive != expected().original)
        problems.push_back("the message says ui.res holds the original, but it does not: " + r.out);
    return problems;
}

std::vector<std::string> check_next_run(const fs::path& program, const fs::path& folder)
{
    std::vector<std::string> problems;
    const fingerprint archive_before = fingerprint_of(folder / "ui.res");
    // Runs with no arguments, as a user retrying would.
    testkit::run_result r = testkit::run(program, {}, folder);
    const fingerprint archive = fingerprint_of(folder / "ui.res");
    // Whatever the next run did, the backup must still be the original.
    if (fingerprint_of(folder / "ui.bak") != expected().original)
        problems.push_back("after the next run, ui.bak is not the original");
    if (r.status == 0) {
        if (archive != expected().patched || !r.out.empty())
            problems.push_back("the next run did not patch correctly");
    } else if (r.status == 255 && r.out == MISMATCH) {
        if (archive != archive_before)
            problems.push_back("the next run refused but changed ui.res");
    } else {
        problems.push_back("the next run neither patched nor refused: status " + std::to_string(r.status) + ", " +
                           r.out);
    }
    return problems;
}

fs::path respatch() { return testkit::program("RESPATCH", RESPATCH_PROGRAM); }

} // namespace respatch_invariants
