// Fixes: applied to a broken text, they give the text that was meant,
// which compiles to the intended car; applied again, they change nothing;
// where the meaning is a guess, there is none.
#include "apply_fixes.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "car_file.h"
#include "check.h"
#include "compile.h"
#include "line_store.h"

namespace {

const std::string CAR = "ftire 225/50 R16\nrtire 245/40 R17\nnum_gears 1\ng1 3.5\n";

// The car file that rigsmith makes of `text`; empty when it fails.
std::string car_of(const std::string& text)
{
    auto store = std::make_unique<line_store>();
    car_record record;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink(std::tmpfile(), std::fclose);
    if (sink == nullptr || !read_definition_text(text, *store) || !compile_lines(*store, record, sink.get()))
        return {};
    std::array<unsigned char, CAR_FILE_SIZE> file;
    encode_car_file(record, file);
    return std::string(file.begin(), file.end());
}

std::string fixed(const std::string& text)
{
    check_result found = check_definition(text, check_options{});
    return apply_fixes(text, found);
}

} // namespace

TEST(Fixes, GiveTheIntendedCar)
{
    const struct {
        std::string broken;
        std::string meant;
    } cases[] = {
        {CAR + "mass = 1500\n", CAR + "mass 1500\n"},
        {CAR + "mass: 1500 ; kg\r\n", CAR + "mass 1500 ; kg\r\n"},
        {CAR + "mass=1500\n", CAR + "mass 1500\n"},
        {"\xEF\xBB\xBF" + CAR + "mass 1500\n", CAR + "mass 1500\n"},
        {CAR + "       mass 1500\n", CAR + "mass 1500\n"},
        {CAR + "mass\t1500\n", CAR + "mass 1500\n"},
        {CAR + "mass 15OO\n", CAR + "mass 1500\n"},
        {CAR + "mass OOO\n", CAR + "mass 000\n"},
        {CAR + "mass 1500\nmass 1,500\n", CAR + "mass 1500\nmass 1500\n"},
        {CAR + "mass 1500\nwheelbase 2,55\n", CAR + "mass 1500\nwheelbase 2.55\n"},
        {CAR + "mass 1500\nheight 1,500\n", CAR + "mass 1500\nheight 1.500\n"}, // 1500 m is no car's
        {CAR + "mass 1.420,5\n", CAR + "mass 1420.5\n"},
        {CAR + "mass 1500kg\n", CAR + "mass 1500 ; kg\n"},
        {CAR + "mass 1500\npower_max 147 kW\n", CAR + "mass 1500\npower_max 147000 ; 147 kW\n"},
        {CAR + "mass 1500\npower_max 147kW\n", CAR + "mass 1500\npower_max 147000 ; 147kW\n"},
        {CAR + "mass 1500\nredlin 7000\n", CAR + "mass 1500\nredline 7000\n"},
        // What no fix touches stays byte for byte: mixed line ends, a
        // comment, spacing, a 0x1A and what follows it.
        {CAR + "mass 15OO  ; a note\r\nredline 7000\n\x1A junk",
         CAR + "mass 1500  ; a note\r\nredline 7000\n\x1A junk"},
    };
    for (const auto& c : cases) {
        std::string once = fixed(c.broken);
        EXPECT_EQ(once, c.meant) << c.broken;
        std::string car = car_of(c.meant);
        ASSERT_FALSE(car.empty()) << c.meant;
        EXPECT_EQ(car_of(once), car) << c.broken;
        EXPECT_EQ(fixed(once), once) << c.broken; // nothing left to fix
    }
}

// Where the text could mean two things, it is left as it is.
TEST(Fixes, NoneForAGuess)
{
    for (const std::string& text : {
             CAR + "mass 1500\nmass 1400\n",         // which of the two?
             CAR + "mass 1.5\n",                     // out of range: a typo of what?
             CAR + "mass 1500\nwheel_lock 1,500\n",  // 1500 and 1.5 both outside the range
             CAR + "mass 1500\ntorque_rpm 4,500\n",  // or both inside it
             CAR + "mass 1500\npower_max 197 hp\n",  // mechanical or metric horsepower
             CAR + "mass 1500\nftoe3 0\n",           // ftoe1 and ftoe2 are as near
         }) {
        for (const diagnostic& d : check_definition(text, check_options{}))
            EXPECT_TRUE(d.fixes.empty()) << text << d.message;
    }
}
