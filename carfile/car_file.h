// The car file: the one output of rigsmith, 572 bytes in every case.
//
//   file offset  size  meaning
//             0     4  file_magic       four-character code RES0 (bytes 30 53 45 52)
//             4     4  file_kind        four-character code CARF (bytes 46 52 41 43)
//             8     4  format_version   integer 6
//            12     4  header_reserved  integer 0
//            16     4  header_tag       four-character code KWO! (bytes 21 4F 57 4B)
//            20   552  car_record: 138 words; the field at record offset r
//                      lies at file offset 20 + r (car_layout.h lists them)
//
// Every word is little-endian: floats are IEEE 754 single precision, the one
// integer field (num_gears) is two's complement. There is no length,
// count or checksum, and nothing follows the record.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "byte_order.h"

inline constexpr std::size_t HEADER_SIZE = 20;
inline constexpr std::size_t RECORD_SIZE = 552;
inline constexpr std::size_t WORD_SIZE = 4;
inline constexpr std::size_t RECORD_WORDS = RECORD_SIZE / WORD_SIZE;
inline constexpr std::size_t CAR_FILE_SIZE = HEADER_SIZE + RECORD_SIZE;

struct car_file_header {
    std::uint32_t file_magic;
    std::uint32_t file_kind;
    std::uint32_t format_version;
    std::uint32_t header_reserved;
    std::uint32_t header_tag;
};

// No field depends on the definition: every car file starts with these.
inline constexpr car_file_header CAR_FILE_HEADER = {fourcc("RES0"), fourcc("CARF"), 6, 0, fourcc("KWO!")};

// The record in memory: its words in host order, each holding the bit
// pattern of a float or of a 32-bit integer. Offsets in the layout are byte
// offsets into the record, always a multiple of WORD_SIZE.
struct car_record {
    std::array<std::uint32_t, RECORD_WORDS> word;
};

inline std::uint32_t& record_word(car_record& record, std::uint32_t offset) { return record.word[offset / WORD_SIZE]; }
inline std::uint32_t record_word(const car_record& record, std::uint32_t offset)
{
    return record.word[offset / WORD_SIZE];
}
inline float record_float(const car_record& record, std::uint32_t offset)
{
    return std::bit_cast<float>(record_word(record, offset));
}
inline void set_record_float(car_record& record, std::uint32_t offset, float value)
{
    record_word(record, offset) = std::bit_cast<std::uint32_t>(value);
}

// Gives every word its default from the layout: zero, but 1.0 for the tire
// grip and stiffness factors.
void reset_car_record(car_record& record);

// Serialises the header, the same in every car file, field by field.
void encode_header(std::span<unsigned char, HEADER_SIZE> out);

// Serialises header and record, field by field, into the file's 572 bytes.
void encode_car_file(const car_record& record, std::span<unsigned char, CAR_FILE_SIZE> out);

// Reads the record back from a car file's bytes. False when the first 20
// bytes are not the car file header; the record is then left as it was.
bool decode_car_file(std::span<const unsigned char, CAR_FILE_SIZE> in, car_record& record);

