// Portable parts of the end-to-end harness; process control is in
// run_program.cpp.
#include "testkit.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testkit {

// Delegates to the parent-taking constructor, so naming and retries live in one place;
// temp_directory_path throws when the system reports no temporary folder.
temp_dir::temp_dir() : temp_dir(std::filesystem::temp_directory_path()) {}

temp_dir::temp_dir(const std::filesystem::path& parent)
{
    // Shared by every temp_dir in the process and atomic, so two made in the same clock tick, even
    // on different threads, still get different names.
    static std::atomic<unsigned> serial{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = "carmod-test-" + std::to_string(stamp) + "-" + std::to_string(serial++);
        path_ = parent / name;
        // create_directory returns false for a name already taken, so the loop moves on to the
        // next serial; after 100 taken names it gives up and throws.
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::runtime_error("cannot create a temporary directory");
}

temp_dir::~temp_dir()
{
    // The error_code overloads keep the destructor from throwing, and their errors are ignored on
    // purpose.
    std::error_code ignored;
    // A test may have taken away write permission; give it back first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path)
{
    // In one read of the whole length: the patcher's tests read megabytes
    // after every run.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opened at its end, so tellg gives the length; -1 marks a file that could not be
    // opened.
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // An empty file reads zero bytes and returns an empty string; a file that shrank after tellg
    // makes the read fail.
    if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size))
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

std::map<std::string, std::string> files_below(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    // This iterator overload throws on errors, and keys use generic form ('/' separators), for
    // example "sub/a.txt", on every platform.
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).generic_string()] = read_file(entry.path());
    return files;
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open also fails the write and flush, so both cases reach this throw.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string plain_lines(const std::string& text)
{
    std::string plain;
    // Only a CR directly before an LF is dropped, so a lone CR stays: "a\r\r\nb" becomes "a\r\nb".
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    return plain;
}

std::filesystem::path program(const std::string& name, const char* built)
{
    // For example, name "RIGSMITH" reads RIGSMITH_PROGRAM; an empty value counts as unset.
    const char* chosen = std::getenv((name + "_PROGRAM").c_str());
    return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

// The length is given explicitly because the bytes contain zeros, which would end a C string
// early.
const std::string CAR_FILE_HEADER("\x30\x53\x45\x52\x46\x52\x41\x43\x06\x00\x00\x00\x00\x00\x00\x00\x21\x4F\x57\x4B",
                                  20);

std::string default_car_file()
{
    // 20 header bytes plus 552 zeros make 572, the size the tests assert.
    std::string bytes = CAR_FILE_HEADER + std::string(552, '\0');
    // Four 4-byte words starting at 460 cover offsets 460 to 475.
    for (std::size_t offset : {460u, 464u, 468u, 472u})
        bytes.replace(offset, 4, std::string("\x00\x00\x80\x3F", 4));
    return bytes;
}

std::vector<failing_output> failing_outputs(const std::filesystem::path& path, std::uint64_t limit)
{
    // Both failures need /dev/full and the size limit, so if either is missing the list is empty
    // and the tests that loop over it check nothing.
    if (!std::filesystem::exists("/dev/full") || !supports_file_size_limit())
        return {};
    run_options full;
    full.stdout_path = "/dev/full";
    run_options limited;
    limited.stdout_path = path.string();
    limited.file_size_limit = limit;
    return {{"full disk", full, "No space left on device"}, {"file size limit", limited, "File too large"}};
}

std::vector<golden_pair> golden_cars()
{
    const std::filesystem::path cars(CAR_GOLDEN_DIR);
    // Two texts map to coupe.cf, so LF and CR LF line ends must compile to the same bytes.
    return {
        {std::filesystem::path(EXAMPLES_DIR) / "coupe.txt", cars / "coupe.cf"},
        {cars / "coupe-crlf.txt", cars / "coupe.cf"},
        {cars / "edges.txt", cars / "edges.cf"},
    };
}

std::vector<golden_pair> golden_dumps()
{
    const std::filesystem::path cars(CAR_GOLDEN_DIR);
    const std::filesystem::path texts(TEXT_GOLDEN_DIR);
    return {
        {texts / "coupe.txt", cars / "coupe.cf"},
        {texts / "edges.txt", cars / "edges.cf"},
    };
}

std::string seeded_bytes(std::size_t size, std::uint64_t seed)
{
    // splitmix64: good enough to make every offset of a file distinct.
    std::string bytes(size, '\0');
    std::uint64_t state = seed;
    // Each round gives 8 bytes, low byte first; with size 10 the second round writes only 2.
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t b = 0; b < 8 && i + b < size; ++b)
            bytes[i + b] = static_cast<char>(z >> (8 * b));
    }
    return bytes;
}

} // namespace testkit
