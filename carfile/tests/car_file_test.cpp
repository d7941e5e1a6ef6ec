// The car file's bytes: header, defaults, field placement.
#include "car_file.h"

#include <bit>
#include <string>

#include <gtest/gtest.h>

#include "car_layout.h"
#include "testkit.h"

namespace {

// Encodes into a file-sized byte array and returns the bytes as a string, so the tests can compare
// byte ranges with substr and see readable differences when they fail.
std::string encoded(const car_record& record)
{
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    return std::string(bytes.begin(), bytes.end());
}

car_record default_record()
{
    car_record record;
    // Every word is filled with a marker first, so any word that reset_car_record skips keeps the
    // marker instead of its default.
    record.word.fill(0xDEADBEEF);
    reset_car_record(record);
    return record;
}

TEST(CarFile, DefaultsAreZeroButTheFourTireFactors)
{
    EXPECT_EQ(encoded(default_record()), testkit::default_car_file());
}

TEST(CarFile, WritesWordsLittleEndianAtTheirFileOffsets)
{
    car_record record = default_record();
    record_word(record, key_offset("num_gears")) = 5;
    set_record_float(record, key_offset("g1"), 5.0f);
    set_record_float(record, key_offset("mass"), -1500.0f);
    set_record_float(record, word_offset("rtire_rim"), 16.5f);
    std::string bytes = encoded(record);
    // The expected bytes are each value's bits with the least significant byte first: 5.0f is
    // 0x40A00000, so it is stored as 00 00 A0 40.
    EXPECT_EQ(bytes.substr(284, 4), std::string("\x05\x00\x00\x00", 4)); // num_gears
    EXPECT_EQ(bytes.substr(252, 4), std::string("\x00\x00\xA0\x40", 4)); // g1 = 5.0
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x00\x80\xBB\xC4", 4));  // mass = -1500.0
    EXPECT_EQ(bytes.substr(456, 4), std::string("\x00\x00\x84\x41", 4)); // rtire_rim = 16.5
}

TEST(CarFile, DecodingTakesBackWhatWasEncodedAndRefusesAnotherHeader)
{
    car_record record = default_record();
    // Each word gets its own bit pattern, so a dropped or swapped word breaks the round trip.
    for (std::size_t w = 0; w < RECORD_WORDS; ++w)
        record.word[w] = static_cast<std::uint32_t>(w * 0x9E3779B9u);
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    car_record back;
    ASSERT_TRUE(decode_car_file(bytes, back));
    EXPECT_EQ(back.word, record.word);
    // With this header byte changed, decoding must fail and leave its output record exactly as it
    // was.
    bytes[8] = 7; // format_version
    car_record untouched = default_record();
    EXPECT_FALSE(decode_car_file(bytes, untouched));
    EXPECT_EQ(untouched.word, default_record().word);
}

} // namespace
