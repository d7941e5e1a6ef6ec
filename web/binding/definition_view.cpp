// The page's view of a definition text, as JSON.
#include "definition_view.h"

#include <cstdint>

#include "car_layout.h"
#include "check.h"
#include "check_json.h"
#include "compile.h"
#include "float_text.h"
#include "key_lookup.h"
#include "line_store.h"
#include "param_table.h"
#include "report_stream.h"
#include "tire_size.h"

namespace {

// Writes one key as {"key","set","value"}. The value is read back from the record word at the
// key's offset: as a signed 32-bit integer for PARAM_INT keys, otherwise as a float made into text
// by stored_number_text. The page therefore shows what the record holds, not what the line said.
void append_key_word(std::string& json, const record_stretch& word, const applied_lines& applied)
{
    int index = find_key_index(word.name);
    std::string value = word.type == PARAM_INT
                            ? std::to_string(static_cast<std::int32_t>(record_word(applied.record, word.offset)))
                            : stored_number_text(record_float(applied.record, word.offset), number_reader::key);
    json += "{\"key\":";
    append_json_string(json, word.name);
    // The index from find_key_index selects this key's flag in applied.set, so every key word of
    // the layout is expected to name a known key.
    json += applied.set[static_cast<std::size_t>(index)] ? ",\"set\":true,\"value\":" : ",\"set\":false,\"value\":";
    append_json_string(json, value);
    json += "}";
}

// A tire size is shown once, where its first tire word lies, as the three
// numbers its text converts into.
void append_tire_word(std::string& json, const record_stretch& word, const applied_lines& applied, bool& first)
{
    // A tire size spans several record words, but only a word that is some tire key's width_word
    // emits an entry. The size's other words add nothing.
    for (const tire_key& tire : TIRE_KEYS) {
        if (tire.width_word != word.name)
            continue;
        const tire_text& text = tire.target == key_target::front_tire_text ? applied.ftire : applied.rtire;
        // `first` is append_groups' first_key, so commas stay right across key entries and tire
        // entries within one group.
        if (!first)
            json += ",";
        first = false;
        json += "{\"key\":";
        append_json_string(json, tire.name);
        json += applied.set[static_cast<std::size_t>(find_key_index(tire.name))] ? ",\"set\":true,\"tire\":"
                                                                               : ",\"set\":false,\"tire\":";
        float numbers[3];
        // Text that read_tire_size rejects gives "tire":null, which closes the object; continue
        // then skips the array.
        if (!read_tire_size(text.data(), numbers[0], numbers[1], numbers[2])) {
            json += "null}";
            continue;
        }
        // For 225/50 R16 this writes an array of three strings, each number as stored_number_text
        // writes it for number_reader::tire.
        for (int i = 0; i < 3; ++i) {
            json += i == 0 ? "[" : ",";
            append_json_string(json, stored_number_text(numbers[i], number_reader::tire));
        }
        json += "]}";
    }
}

// Walks RECORD_LAYOUT in order. A group stretch closes the previous group's keys array and object
// before opening its own, key and tire words go into the current group, and reserved stretches
// emit nothing. For example, group A, key x, group B gives
// [{"name":"A","keys":[{x}]},{"name":"B","keys":[.
void append_groups(std::string& json, const applied_lines& applied)
{
    json += "\"groups\":[";
    bool first_group = true;
    bool first_key = true;
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        switch (stretch.kind) {
        case stretch_kind::group:
            json += first_group ? "{\"name\":" : "]},{\"name\":";
            append_json_string(json, stretch.name);
            json += ",\"keys\":[";
            first_group = false;
            first_key = true;
            break;
        case stretch_kind::key_word:
            if (!first_key)
                json += ",";
            first_key = false;
            append_key_word(json, stretch, applied);
            break;
        case stretch_kind::tire_word:
            append_tire_word(json, stretch, applied, first_key);
            break;
        case stretch_kind::reserved:
            break;
        }
    }
    // With no group at all the array is just "[]". Otherwise the last group's keys array and
    // object are still open and are closed here.
    json += first_group ? "]" : "]}]";
}

// Each diagnostic gets its members from append_json_members, its links to the others from
// append_json_related (given the whole list and its index), and the whole flag.
void append_diagnostics(std::string& json, std::string_view bytes)
{
    json += "\"diagnostics\":[";
    check_result found = check_definition(bytes, check_options{});
    for (std::size_t i = 0; i < found.size(); ++i) {
        // One a line: the page takes each that is as it was from the view
        // before, by its text, without parsing it again.
        json += i == 0 ? "{" : ",\n{";
        append_json_members(json, found[i]);
        append_json_related(json, found, i);
        json += about_whole_text(found[i]) ? ",\"whole\":true}" : ",\"whole\":false}";
    }
    json += "]";
}

} // namespace

bool view_definition(std::string_view bytes, const char* name, std::string& json,
                     std::array<unsigned char, CAR_FILE_SIZE>& car)
{
    // 64 KiB, filled anew for every text: static storage, not the stack.
    static line_store store;
    car_record record;
    bool read = read_definition_text(bytes, store);
    bool compiled = false;
    report_stream messages;
    // A failed read writes the too-long message and leaves compiled false. If the memory stream
    // could not be opened, nothing is compiled and the report reads "out of memory".
    if (messages.get() && !read)
        report_too_long(messages.get(), name);
    else if (messages.get())
        compiled = compile_lines(store, record, messages.get());
    std::string report = messages.get() ? messages.text() : "out of memory";
    // `car` is left untouched unless the text compiled.
    if (compiled)
        encode_car_file(record, car);
    applied_lines applied;
    // Lines are applied even when reading or compiling failed, so the groups show every line that
    // does apply.
    apply_lines(store, applied);

    // Members go in the order compiled, report, diagnostics, groups.
    json = compiled ? "{\"compiled\":true,\"report\":" : "{\"compiled\":false,\"report\":";
    append_json_string(json, report);
    json += ",";
    append_diagnostics(json, bytes);
    json += ",";
    append_groups(json, applied);
    json += "}";
    return compiled;
}
