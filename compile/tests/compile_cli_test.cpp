// compile, the drop target, end to end: files dropped on it as Explorer
// passes them (full paths; on Windows a name quoted only when it holds a
// space), each ending as it should, with one closing line that names it.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit.h"

namespace fs = std::filesystem;
using testkit::read_file;
using testkit::write_file;

namespace {

const std::string COUPE = read_file(fs::path(EXAMPLES_DIR) / "coupe.txt");
const std::string COUPE_CAR = read_file(testkit::golden_cars()[0].car);

// The example with one line changed.
std::string coupe_with(const std::string& line, const std::string& instead)
{
    std::string text = COUPE;
    std::size_t at = text.find("\n" + line);
    text.replace(at + 1, line.size(), instead);
    return text;
}

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class Compile : public ::testing::Test {
protected:
    testkit::temp_dir dir;

    // Drops `names`, files in the test's folder, as Explorer passes them:
    // each as its full path, quoted on Windows only when it holds a space,
    // or always when `quote_all`.
    testkit::run_result drop(const std::vector<std::string>& names, bool quote_all = false,
                             testkit::run_options options = {})
    {
        std::vector<std::string> args;
        for (const std::string& name : names) {
            std::string path = (dir / name).string();
            bool quoted = testkit::on_windows() && (quote_all || path.find(' ') != std::string::npos);
            args.push_back(quoted ? "\"" + path + "\"" : path);
        }
        options.verbatim_arguments = true;
        auto r = testkit::run(testkit::program("COMPILE", COMPILE_PROGRAM), args, dir.path(), options);
        r.out = testkit::plain_lines(r.out);
        return r;
    }

    static std::vector<std::string> lines(const std::string& out)
    {
        std::vector<std::string> all;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
};

TEST_F(Compile, EachKindOfFileEndsAsItShouldAndSaysSo)
{
    write_file(dir / "good car.txt", COUPE);
    write_file(dir / "again.txt", COUPE);
    write_file(dir / "again.cf", "an older car file");
    write_file(dir / "warned.txt", coupe_with("mass                1420", "mass                1,420"));
    write_file(dir / "broken.txt", coupe_with("redline", "redlin"));
    write_file(dir / "broken.cf", "the last good car file");
    write_file(dir / "new and broken.txt", coupe_with("redline", "redlin"));
    write_file(dir / "R&D (v2).cf", COUPE_CAR);
    write_file(dir / "taken.cf", COUPE_CAR);
    write_file(dir / "taken.txt", "the modder's own text");
    write_file(dir / "short.cf", COUPE_CAR.substr(0, 571));
    write_file(dir / "photo.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
    fs::create_directory(dir / "cars");
    const auto before = testkit::files_below(dir.path());

    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"good car.txt", "no errors and no warnings: compiled to good car.cf"},
        {"again.txt", "no errors and no warnings: compiled to again.cf, replacing the older one"},
        {"warned.txt", "1 warning: compiled to warned.cf"},
        {"broken.txt", "1 error: not compiled; broken.cf is as it was"},
        {"new and broken.txt", "1 error: not compiled"},
        {"R&D (v2).cf", "written out as R&D (v2).txt"},
        {"taken.cf", "not written out, because taken.txt is already there (rename or move it first)"},
        {"short.cf", "not written out: not a car file (a car file has exactly 572 bytes)"},
        {"photo.jpg", "left alone, because it is neither a definition text nor a car file (it holds binary data)"},
        {"cars", "left alone, because it is a folder (drop the files in it instead)"},
    };
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.push_back(c.name);
    auto r = drop(names);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    const auto said = lines(r.out);
    for (const auto& c : cases)
        EXPECT_EQ(std::count(said.begin(), said.end(), std::string(c.name) + ": " + c.said), 1) << r.out;
    EXPECT_EQ(said.back(), "10 files: 4 compiled or written out, 6 not.");

    // A person reads it: every line that is about a file starts with its
    // name, never its path.
    EXPECT_EQ(r.out.find(dir.path().string()), std::string::npos) << r.out;
    bool warned = false;
    for (const std::string& line : said) {
        if (line.find(": error: ") == std::string::npos && line.find(": warning: ") == std::string::npos)
            continue;
        EXPECT_TRUE(line.starts_with("warned.txt:") || line.starts_with("broken.txt:") ||
                    line.starts_with("new and broken.txt:"))
            << line;
        warned = warned || line.starts_with("warned.txt:9:");
    }
    EXPECT_TRUE(warned) << r.out;

    // The files: two car files compiled, one written over, one text written
    // out with CR LF for Windows editors; nothing else changed or made.
    auto expected = before;
    expected["good car.cf"] = COUPE_CAR;
    expected["again.cf"] = COUPE_CAR;
    expected["R&D (v2).txt"] = with_crlf(read_file(testkit::golden_dumps()[0].text));
    auto after = testkit::files_below(dir.path());
    ASSERT_EQ(after.count("warned.cf"), 1u);
    EXPECT_EQ(after["warned.cf"].size(), 572u);
    after.erase("warned.cf");
    EXPECT_EQ(after, expected);
}

TEST_F(Compile, NamesThatCmdWouldSplitComeWhole)
{
    // Explorer passes a name without a space unquoted; cmd would split a
    // line at & and ( and expand % and !, where a program's arguments stay
    // as they are. Each name once as Explorer passes it, then quoted.
    const std::vector<std::string> names = {
        "R&D.txt", "a^b.txt", "a,b.txt", "a;b.txt", "a=b.txt", "(v2).txt", "50%.txt",
        "%PATH%.txt", "wow!.txt", "!a!.txt", "two words & more.txt", "all ^&()%!,;= at once.txt",
    };
    for (const std::string& name : names)
        write_file(dir / name, COUPE);
    for (bool quote_all : {false, true}) {
        auto r = drop(names, quote_all);
        EXPECT_EQ(r.status, 0) << r.out;
        const auto said = lines(r.out);
        for (const std::string& name : names) {
            const std::string car = name.substr(0, name.size() - 4) + ".cf";
            const std::string line = name + ": no errors and no warnings: compiled to " + car +
                                     (quote_all ? ", replacing the older one" : "");
            EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line << "\n" << r.out;
            EXPECT_TRUE(fs::exists(dir / car) && read_file(dir / car) == COUPE_CAR) << car;
        }
    }
}

TEST_F(Compile, NothingDroppedSaysWhatItIsFor)
{
    auto r = drop({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.starts_with("Drop car definition texts and car files (.cf) on compile.exe.")) << r.out;
    EXPECT_TRUE(testkit::files_below(dir.path()).empty());
}

TEST_F(Compile, WhatCannotBeWrittenLeavesEveryFileAsItWas)
{
    if (!testkit::supports_file_size_limit())
        GTEST_SKIP() << "no file-size limit here";
    // Room for what it says, but not for a car file or a text.
    testkit::run_options limited;
    limited.file_size_limit = 500;
    write_file(dir / "new.txt", COUPE);
    write_file(dir / "old.txt", COUPE);
    write_file(dir / "old.cf", "the last good car file");
    write_file(dir / "car.cf", COUPE_CAR);
    const auto before = testkit::files_below(dir.path());
    auto r = drop({"new.txt", "old.txt", "car.cf"}, false, limited);
    EXPECT_EQ(r.status, 1);
    const auto said = lines(r.out);
    for (const std::string line : {
             "new.txt: no errors and no warnings: not compiled, because new.cf cannot be written (File too large)",
             "old.txt: no errors and no warnings: not compiled, because old.cf cannot be written (File too large); "
             "old.cf is as it was",
             "car.cf: not written out, because car.txt cannot be written (File too large)",
         })
        EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line << "\n" << r.out;
    EXPECT_EQ(testkit::files_below(dir.path()), before);
}

TEST_F(Compile, ACarFileThatIsTheTextUnderAnotherNameIsNotWritten)
{
    if (testkit::on_windows())
        GTEST_SKIP() << "links need rights of their own on Windows";
    write_file(dir / "car.txt", COUPE);
    fs::create_symlink("car.txt", dir / "car.cf");
    auto r = drop({"car.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("car.txt: no errors and no warnings: not compiled, because car.cf is this same file under "
                         "another name; car.cf is as it was\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(dir / "car.txt"), COUPE);
}

} // namespace
