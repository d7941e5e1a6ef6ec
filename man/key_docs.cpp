// key_docs: prints the list of definition keys, with group, unit, default,
// plausible range and meaning, from the key table, so that the manuals can
// never list a key the compiler does not know or miss one it does.
//
//   key_docs man        the entries of rigsmith(1)'s KEYS section
//   key_docs markdown   the table of keys in docs/keys.md
//   key_docs grammar    the key names of the VS Code extension's grammar
//
// Keys come in record order under their group headings, as rigdump prints
// them; a tire size comes where its three tire words lie.
#include <cstdio>
#include <string>
#include <string_view>

#include "car_layout.h"
#include "doc_program.h"

namespace {

struct key_doc {
    std::string_view name;
    std::string_view unit;
    bool required;      // a tire size: no default, a compile fails without it
    float default_value; // otherwise
    std::string_view meaning;
    plausible_range plausible;
};

// The texts go into troff and Markdown as they are: nothing in them may be
// markup there.
consteval bool plain_text(std::string_view text)
{
    if (text.empty() || text.front() == '.' || text.front() == '\'')
        return false;
    for (char c : text)
        if (c == '\\' || c == '|' || c == '`' || c == '*' || c == '_' || c < ' ' || c > '~')
            return false;
    return true;
}

consteval bool documentation_is_plain_text()
{
    for (const record_stretch& stretch : RECORD_LAYOUT)
        if (stretch.kind == stretch_kind::key_word && !(plain_text(stretch.unit) && plain_text(stretch.meaning)))
            return false;
    for (const tire_key& tire : TIRE_KEYS)
        if (!plain_text(tire.unit) || !plain_text(tire.meaning))
            return false;
    return true;
}
static_assert(documentation_is_plain_text());

// A number of the key table as people write it: no exponent (3000000,
// not 3e+06).
std::string number_text(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, value == static_cast<float>(static_cast<long>(value)) ? "%.0f" : "%g",
                  static_cast<double>(value));
    return text;
}

std::string default_text(const key_doc& doc)
{
    return doc.required ? "required" : number_text(doc.default_value);
}

// "50 to 60000", or "" for a key without a plausible range.
std::string plausible_text(const key_doc& doc)
{
    if (!doc.plausible.given)
        return "";
    return number_text(doc.plausible.low) + " to " + number_text(doc.plausible.high);
}

// Calls `group(heading)` at each group and `key(doc)` for each key in it.
template <typename Group, typename Key> void for_each_key(Group group, Key key)
{
    for (const record_stretch& stretch : RECORD_LAYOUT) {
        if (stretch.kind == stretch_kind::group)
            group(stretch.name);
        else if (stretch.kind == stretch_kind::key_word)
            key(key_doc{stretch.name, stretch.unit, false, stretch.default_value, stretch.meaning,
                        stretch.plausible});
        else if (stretch.kind == stretch_kind::tire_word)
            for (const tire_key& tire : TIRE_KEYS)
                if (tire.width_word == stretch.name)
                    key(key_doc{tire.name, tire.unit, true, 0, tire.meaning, {}});
    }
}

void print_man()
{
    for_each_key(
        [](std::string_view heading) {
            print(".SS \"");
            print(heading);
            print("\"\n");
        },
        [](const key_doc& doc) {
            print(".TP\n.B ");
            print(doc.name);
            print("\n");
            print(doc.unit);
            print(doc.required ? "; required" : "; default " + default_text(doc));
            if (doc.plausible.given)
                print("; plausible " + plausible_text(doc));
            print(". ");
            // A sentence in the manual: capitalised.
            std::string meaning(doc.meaning);
            if (meaning[0] >= 'a' && meaning[0] <= 'z')
                meaning[0] = static_cast<char>(meaning[0] - 'a' + 'A');
            print(meaning);
            print(".\n");
        });
}

void print_markdown()
{
    print("| Group | Key | Unit | Default | Plausible | Meaning |\n|---|---|---|---|---|---|\n");
    std::string_view group_heading;
    for_each_key([&](std::string_view heading) { group_heading = heading; },
                 [&](const key_doc& doc) {
                     // The group once, on its first row, so the groups stand out.
                     print("| ");
                     print(group_heading);
                     print(" | `");
                     print(doc.name);
                     print("` | ");
                     print(doc.unit);
                     print(" | ");
                     print(default_text(doc));
                     print(" | ");
                     print(plausible_text(doc));
                     print(" | ");
                     print(doc.meaning);
                     print(" |\n");
                     group_heading = {};
                 });
}

// The line of editors/vscode/syntaxes/car-definition.tmLanguage.json that
// knows the keys: the "match" of its key-name rule, which the grammar runs
// on the first word of a line. Any case, as rigsmith matches keys, and the
// whole word: no space or line start before it is what stops "xmass"
// matching from its second letter, and the word ends where the match must.
void print_grammar()
{
    print("      \"match\": \"(?i)(?<![^ \\\\t])(?:");
    bool first = true;
    for_each_key([](std::string_view) {},
                 [&](const key_doc& doc) {
                     print(first ? "" : "|");
                     print(doc.name);
                     first = false;
                 });
    print(")$\",\n");
}

} // namespace

int main(int argc, char** argv)
{
    return doc_program_main(argc, argv, "key_docs",
                            {{"man", print_man}, {"markdown", print_markdown}, {"grammar", print_grammar}});
}
