// Record defaults, the car file's encoding and its writer.
#include "car_file.h"

#include <algorithm>

#include "car_layout.h"

void reset_car_record(car_record& record)
{
    // Zeroing every word first leaves the reserved stretches, the tire words and num_gears at
    // zero; only key words with a non-zero default, the four tire factors at 1.0, are then
    // overwritten.
    record.word.fill(0);
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && stretch.default_value != 0)
            set_record_float(record, stretch.offset, stretch.default_value);
}

void encode_header(std::span<unsigned char, HEADER_SIZE> out)
{
    const car_file_header& h = CAR_FILE_HEADER;
    put_le32(&out[0], h.file_magic);
    put_le32(&out[4], h.file_kind);
    put_le32(&out[8], h.format_version);
    put_le32(&out[12], h.header_reserved);
    put_le32(&out[16], h.header_tag);
}

void encode_car_file(const car_record& record, std::span<unsigned char, CAR_FILE_SIZE> out)
{
    encode_header(out.first<HEADER_SIZE>());
    for (std::size_t i = 0; i < RECORD_WORDS; ++i)
        put_le32(&out[HEADER_SIZE + i * WORD_SIZE], record.word[i]);
}

bool decode_car_file(std::span<const unsigned char, CAR_FILE_SIZE> in, car_record& record)
{
    std::array<unsigned char, HEADER_SIZE> header;
    // The expected header is encoded afresh and compared byte for byte, so any other magic, kind,
    // version or tag rejects the file before a record word is touched.
    encode_header(header);
    if (!std::equal(header.begin(), header.end(), in.begin()))
        return false;
    // Each word at file offset 20 + 4i is read little-endian into host order.
    for (std::size_t i = 0; i < RECORD_WORDS; ++i)
        record.word[i] = get_le32(&in[HEADER_SIZE + i * WORD_SIZE]);
    return true;
}

