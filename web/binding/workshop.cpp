// The page's binding: the functions its script calls, over one buffer of
// bytes that the script fills and the replies it reads back.
//
// A call takes its input from the buffer that workshop_input handed out: a
// name (the file name that messages quote) and then the bytes of a text or
// a car file. The reply is JSON text in UTF-8, valid until the next call.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "car_file.h"
#include "check_json.h"
#include "code_pages.h"
#include "definition_view.h"
#include "dump.h"

namespace {

std::vector<unsigned char> input;
std::string reply;
std::array<unsigned char, CAR_FILE_SIZE> car;
bool car_ready = false;

std::string_view input_text(std::size_t from, std::size_t size)
{
    return {reinterpret_cast<const char*>(input.data()) + from, size};
}

} // namespace

extern "C" {

// Room for `size` bytes of input; the script writes them there.
unsigned char* workshop_input(std::size_t size)
{
    input.resize(size);
    return input.data();
}

// The definition text `text_size` bytes after the name (see
// definition_view.h for the reply).
const char* workshop_view_definition(std::size_t name_size, std::size_t text_size)
{
    std::string name(input_text(0, name_size));
    car_ready = view_definition(input_text(name_size, text_size), name.c_str(), reply, car);
    return reply.c_str();
}

// The car file of the last definition viewed, or null when it did not
// compile: CAR_FILE_SIZE bytes.
const unsigned char* workshop_car_file() { return car_ready ? car.data() : nullptr; }

std::size_t workshop_car_file_size() { return CAR_FILE_SIZE; }

// A car file of `file_size` bytes after the name, read as rigdump reads
// one: {"text": the definition text} or {"problem": rigdump's message}.
const char* workshop_open_car_file(std::size_t name_size, std::size_t file_size)
{
    std::string text;
    std::string problem;
    std::span<const unsigned char> bytes(input.data() + name_size, file_size);
    if (dump_car_file(bytes, text, problem)) {
        reply = "{\"text\":";
        append_json_string(reply, text);
    } else {
        reply = "{\"problem\":";
        append_json_string(reply, "rigdump: \"" + std::string(input_text(0, name_size)) + "\": " + problem);
    }
    reply += "}";
    return reply.c_str();
}

// The page of the code whose name is the first `name_size` bytes of the
// input, in the parts that rigcheck --explain prints, for the page to lay
// out itself: {"code", "levels", "summary", "finds", "matters", "wrong",
// "right", "silence"}, each text, and "sketch" (see code_page); or {"code": null} when no code has that
// name.
const char* workshop_explain_code(std::size_t name_size)
{
    const check_code* code = find_check_code(input_text(0, name_size));
    if (code == nullptr) {
        reply = "{\"code\":null}";
        return reply.c_str();
    }
    const code_page& page = page_of(*code);
    const std::string silence = silencing_text(*code, page);
    const std::array<std::pair<std::string_view, std::string_view>, 8> parts{{
        {"code", code->name},
        {"levels", code->levels},
        {"summary", code->summary},
        {"finds", page.finds},
        {"matters", page.matters},
        {"wrong", page.wrong},
        {"right", page.right},
        {"silence", silence},
    }};
    reply = "{";
    for (const auto& [name, text] : parts) {
        if (reply.size() > 1)
            reply += ",";
        append_json_string(reply, name);
        reply += ":";
        append_json_string(reply, text);
    }
    reply += page.sketch ? ",\"sketch\":true}" : ",\"sketch\":false}";
    return reply.c_str();
}

std::size_t workshop_reply_size() { return reply.size(); }

} // extern "C"
