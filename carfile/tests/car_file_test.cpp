// The car file's bytes: header, defaults, field placement.
#include "car_file.h"

#include <bit>
#include <string>

#include <gtest/gtest.h>

#include "car_layout.h"
#include "temp_stream.h"

namespace {

const unsigned char HEADER_BYTES[HEADER_SIZE] = {0x30, 0x53, 0x45, 0x52, 0x46, 0x52, 0x41, 0x43, 0x06, 0x00,
                                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x4F, 0x57, 0x4B};

std::array<unsigned char, CAR_FILE_SIZE> encoded(const car_record& record)
{
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    return bytes;
}

TEST(CarFile, DefaultsAreZeroButTheFourTireFactors)
{
    car_record record;
    record.word.fill(0xDEADBEEF);
    tire_text ftire, rtire;
    ftire.fill('x');
    rtire.fill('y');
    reset_car_record(record, ftire, rtire);
    auto bytes = encoded(record);
    for (std::size_t i = 0; i < HEADER_SIZE; ++i)
        EXPECT_EQ(bytes[i], HEADER_BYTES[i]) << i;
    for (std::size_t at = HEADER_SIZE; at < CAR_FILE_SIZE; ++at) {
        bool factor = at >= 460 && at < 476; // ftire_grip .. rtire_stiff
        const unsigned char one[4] = {0x00, 0x00, 0x80, 0x3F};
        EXPECT_EQ(bytes[at], factor ? one[(at - 460) % 4] : 0) << "file offset " << at;
    }
    EXPECT_EQ(ftire, tire_text{});
    EXPECT_EQ(rtire, tire_text{});
}

TEST(CarFile, WritesWordsLittleEndianAtTheirFileOffsets)
{
    car_record record;
    tire_text ftire, rtire;
    reset_car_record(record, ftire, rtire);
    record.word[key_offset("num_gears") / 4] = 5;
    set_record_float(record, key_offset("g1"), 5.0f);
    set_record_float(record, key_offset("mass"), -1500.0f);
    set_record_float(record, RTIRE_RIM, 16.5f);
    auto bytes = encoded(record);
    auto at = [&bytes](std::size_t offset) { return std::string(bytes.begin() + offset, bytes.begin() + offset + 4); };
    EXPECT_EQ(at(284), std::string("\x05\x00\x00\x00", 4)); // num_gears
    EXPECT_EQ(at(252), std::string("\x00\x00\xA0\x40", 4)); // g1 = 5.0
    EXPECT_EQ(at(20), std::string("\x00\x80\xBB\xC4", 4));  // mass = -1500.0
    EXPECT_EQ(at(456), std::string("\x00\x00\x84\x41", 4)); // rtire_rim = 16.5
}

TEST(CarFile, WriterHandsTheStreamExactlyTheEncodedBytes)
{
    car_record record;
    tire_text ftire, rtire;
    reset_car_record(record, ftire, rtire);
    for (std::size_t w = 0; w < RECORD_WORDS; ++w)
        record.word[w] = static_cast<std::uint32_t>(w * 0x01010101u);
    temp_stream out;
    ASSERT_TRUE(write_car_file(out.get(), record));
    auto bytes = encoded(record);
    EXPECT_EQ(out.text(), std::string(bytes.begin(), bytes.end()));
}

} // namespace
