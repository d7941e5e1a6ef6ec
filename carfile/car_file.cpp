// Record defaults and the car file writer.
#include "car_file.h"

#include <algorithm>

#include "car_layout.h"

void reset_car_record(car_record& record, tire_text& ftire, tire_text& rtire)
{
    record.word.fill(0);
    // Grip and stiffness are factors on the tire model, so "not given" must
    // mean unchanged (1.0), not zero grip.
    for (std::int32_t offset :
         {key_offset("ftire_grip"), key_offset("rtire_grip"), key_offset("ftire_stiff"), key_offset("rtire_stiff")})
        set_record_float(record, offset, 1.0f);
    ftire.fill('\0');
    rtire.fill('\0');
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
    encode_header(header);
    if (!std::equal(header.begin(), header.end(), in.begin()))
        return false;
    for (std::size_t i = 0; i < RECORD_WORDS; ++i)
        record.word[i] = get_le32(&in[HEADER_SIZE + i * WORD_SIZE]);
    return true;
}

bool write_car_file(std::FILE* out, const car_record& record)
{
    std::array<unsigned char, CAR_FILE_SIZE> bytes;
    encode_car_file(record, bytes);
    // Three blocks, as the format has always been written: the first three
    // header words, the last two, then the record.
    constexpr std::size_t blocks[] = {12, 8, RECORD_SIZE};
    std::size_t at = 0;
    for (std::size_t size : blocks) {
        if (std::fwrite(&bytes[at], size, 1, out) != 1)
            return false;
        at += size;
    }
    return true;
}
