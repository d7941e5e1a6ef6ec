// The committed car files and texts, in process: every build of the format
// library, the WebAssembly one included, must turn these texts into exactly
// these bytes and these bytes back into exactly these texts.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "car_file.h"
#include "compile.h"
#include "dump.h"
#include "line_store.h"
#include "temp_stream.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// What rigsmith writes for the text in `path`, or its messages when the
// compile fails.
std::string compiled(const fs::path& path)
{
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    EXPECT_NE(in, nullptr) << path;
    if (!in)
        return {};
    static line_store store;
    temp_stream report;
    car_record record;
    bool read = read_definition_lines(in, path.string().c_str(), store, report.get());
    std::fclose(in);
    if (!read || !compile_lines(store, record, report.get()))
        return report.text();
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Golden, TextsCompileToTheCommittedCarFiles)
{
    for (const auto& [text, car] : testkit::golden_cars())
        EXPECT_TRUE(compiled(text) == testkit::read_file(car)) << text;
}

TEST(Golden, CarFilesDumpToTheCommittedTexts)
{
    for (const auto& [golden_text, car] : testkit::golden_dumps()) {
        std::string bytes = testkit::read_file(car);
        std::string text;
        std::string problem;
        EXPECT_TRUE(dump_car_file({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, text, problem))
            << problem;
        EXPECT_EQ(text, testkit::read_file(golden_text)) << car;
    }
}

} // namespace
