// A page for each code of CHECK_CODES, in the same order, each of the same
// shape: what the code finds, why it matters for the car, a wrong and a
// right example, and how to silence it. rigcheck --explain prints a page,
// the manual's CODES section and docs/codes.md are made from them (see
// man/code_docs.cpp), and the page's script can ask the binding for one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "diagnostic.h"

struct code_page {
    std::string_view code;    // its entry's name in CHECK_CODES
    std::string_view finds;   // what the code finds, in sentences
    std::string_view matters; // what it does to the car, or to the compile
    std::string_view wrong;   // lines that get the code, LF between them
    std::string_view right;   // the same lines mended
    std::string_view silence; // anything about silencing it beyond what its severities say; may be empty
    // The examples stand for a text too long to print (more than 256
    // lines, a line longer than 254 characters) rather than being it.
    bool sketch = false;
};

inline constexpr auto CODE_PAGES = std::to_array<code_page>({
    {"unknown-key",
     "The first word of a line is no key of the definition language. Keys are matched ignoring case; the nearest "
     "keys are suggested, and the key that a common other name stands for (weight is mass, gear1 is g1, "
     "final_drive is rear_end_ratio1; the list is in carfile/other_key_names.h).",
     "rigsmith stops at the first line it cannot parse and writes no car file.",
     "redlin 7400\nweight 1500", "redline 7400\nmass 1500", ""},
    {"no-value",
     "A key with no space after it: the key alone, or followed by a tab only.",
     "Only a space separates key and value. rigsmith cannot parse the line, stops and writes no car file.",
     "mass\nredline\t7400", "mass 1500\nredline 7400", ""},
    {"bad-tire",
     "A tire size that does not read as W/A RR, such as 225/50 R16: a lower-case r, a ZR, a P in front, a space "
     "before the slash, a size cut off. The message says what is wrong.",
     "rigsmith cannot convert the size into the tire's width, aspect ratio and rim, and writes no car file.",
     "ftire 225/50 r16\nrtire 245/40 ZR17", "ftire 225/50 R16\nrtire 245/40 R17", ""},
    {"missing-tire",
     "ftire or rtire is never set. The problem belongs to the text as a whole and is reported at line 1, column "
     "1.",
     "A tire size has no default: rigsmith refuses a text without both and writes no car file.",
     "ftire 225/50 R16\nmass 1500", "ftire 225/50 R16\nrtire 225/50 R16\nmass 1500", ""},
    {"too-many-lines",
     "More than 256 definition lines. Reported at the first line past the limit; once the text is that long, even "
     "a blank or comment line counts.",
     "rigsmith keeps at most 256 lines and refuses a longer text: no car file.",
     "; 256 lines before this one\nmass 1500", "; 255 lines before this one, comments and blank lines taken out\nmass 1500",
     "", true},
    {"encoding",
     "A text saved as UTF-16, or with a UTF-8 byte order mark in front. Reported at line 1, column 1.",
     "rigsmith reads bytes. It takes a byte order mark as part of the first key, which is then no key, and sees "
     "a zero byte after every character of a UTF-16 text: the compile fails, or the car holds nothing that was "
     "meant.",
     "\\ufeffftire 225/50 R16", "ftire 225/50 R16",
     "The warning comes only for a UTF-16 text, whose comments rigcheck does not read: only -Wno-encoding "
     "silences it."},
    {"line-ends",
     "Lines ended by a CR alone, as old Mac editors saved them. Said once, at the first CR, in place of what "
     "rigcheck would make of the pieces; an error when rigsmith fails on the text, a warning when it compiles it.",
     "A CR alone ends no line for rigsmith: it reads the whole text as one line, in pieces of 255 characters, "
     "each piece after the first a line of its own. The keys inside a piece are never set, and the compile "
     "usually fails for want of a tire size. Save the text with LF or CR LF line ends.",
     "ftire 225/50 R16\\rrtire 225/50 R16\\rmass 1500\\r", "ftire 225/50 R16\nrtire 225/50 R16\nmass 1500",
     "The warning comes only for a text that rigsmith reads as one line, whose comments rigcheck does not read: "
     "only -Wno-line-ends silences it."},
    {"car-file",
     "A car file, which starts with the 20 bytes of the car file header, given where a definition text belongs. "
     "One error says so, in place of what rigcheck would make of the bytes of the record.",
     "rigsmith reads a definition text and writes a car file; read as a text, a car file is no definition and "
     "does not compile. rigdump prints a car file as a definition text (rigdump car.cf > car.txt), which rigcheck "
     "and rigsmith read.",
     "0SERFRAC\\x06\\x00\\x00\\x00\\x00\\x00\\x00\\x00!OWK", "ftire 225/50 R16\nrtire 225/50 R16\nmass 1500", ""},
    {"not-a-number",
     "A number key whose value has no number at its start: an equals sign, quotes, a word, a sign apart from its "
     "digits, nothing after the space.",
     "rigsmith stores 0 for the key without a word, and the car runs with that 0.",
     "mass = 1500\nredline \"7400\"", "mass 1500\nredline 7400", ""},
    {"trailing-text",
     "Text after the number that rigsmith skips: a comma (1,500), a letter in place of a digit (15OO), a space or "
     "a no-break space inside the number, a unit glued to it, a power of ten written out (7x10^-5), an exponent "
     "letter with no digits (1.18e), a second value or key on the line, a decimal comma or a space inside a tire's "
     "rim (R17,5, R1 8), or a unit word after it. A unit that is not the key's own (197 hp for a key in W) is a "
     "warning that gives the number to write; the key's own unit after a space (mass 1500 kg) is a note.",
     "rigsmith reads the number up to where it stops and converts no units: mass 1,500 stores 1 kg, power_max 197 "
     "hp stores 197 W.",
     "mass 1,500\npower_max 197 hp", "mass 1500\npower_max 146903 ; 197 hp",
     "A note for the key's own unit is silenced as well by writing the unit in a comment: mass 1500 ; kg."},
    {"indented-key",
     "A line indented by more spaces than its key has characters.",
     "rigsmith looks for the space after the key from the key's length on, finds one of the indent, and reads the "
     "value from the key itself: the key stores 0 (a tire size reads as no size).",
     "   g1 3.5", "g1 3.5", ""},
    {"duplicate-key",
     "A key set on more than one line. The warning stands on the last line, whose value counts; a note shows "
     "where the key was first set.",
     "rigsmith keeps only the last value: an earlier line, often the one that was edited, has no effect.",
     "mass 1500\nredline 7400\nmass 1420", "mass 1420\nredline 7400",
     "An ignore comment acts on the line of the warning, the last one; one on the line of the note silences "
     "nothing."},
    {"integer-value",
     "num_gears with a fraction, an exponent or a number beyond 32 bits.",
     "rigsmith reads a whole number and stops at the point or the e: num_gears 5.9 stores 5, 6e0 stores 6 by "
     "chance, 1e1 stores 1.",
     "num_gears 5.9", "num_gears 6", ""},
    {"out-of-range",
     "A number beyond what a float holds, or one so close to 0 that it is stored as 0.",
     "rigsmith stores infinity, or 0, where a number was written: the car's physics take that value.",
     "fsprings1 1e40\nfbump1 1e-50", "fsprings1 40000\nfbump1 0", ""},
    {"split-line",
     "A line longer than 254 characters.",
     "rigsmith reads a long line in pieces of 255 characters and takes each piece after the first as a line of "
     "its own: a word there is a key to it, and the rest of the line is lost or fails the compile.",
     "mass 1500 ; a comment that runs on past the 254th character of the line",
     "mass 1500\n; a comment on a line of its own", "", true},
    {"text-ignored",
     "A 0x1A byte before the end of the text, a zero byte on a line, or a tire size cut inside its rim at 31 "
     "characters (spaces inside the size push the rim past them).",
     "rigsmith reads nothing after a 0x1A byte and nothing on a line after a zero byte: the keys there are never "
     "set. (A 0x1A at the very end, as old editors wrote it, hides nothing and gets no warning.) It keeps only the "
     "first 31 characters of a tire size, so a rim cut there stores another rim: R18 cut after its 1 stores 1.",
     "mass 1500\n\\x1a\nredline 7400", "mass 1500\nredline 7400", ""},
    {"implausible",
     "A value that no working car has: outside its key's plausible range (listed with the keys in rigsmith(1)), "
     "no mass set, a gear count outside 1 to 7, a gear up to that count left at 0, below 0 or not below the gear "
     "before it, a gear beyond that count set, a tire size part outside what tires have (width 60 to 800 mm, "
     "aspect ratio 10 to 150, rim 5 to 30 inches). "
     "Where the text shows a likely cause (a point that separates thousands, a percentage for a share), the "
     "message says so. A value never set is reported at line 1, column 1.",
     "The text compiles, but the car cannot drive as meant: mass 1.500 is one and a half kilograms.",
     "mass 1.500\nnum_gears 1\ng1 3.5\nweight_distribution 53", "mass 1500\nnum_gears 1\ng1 3.5\nweight_distribution 0.53",
     "For a value never set, only ignore-file reaches the problem, which belongs to the text as a whole."},
    {"unset-key",
     "A key that no line sets. Only with --all-notes, as most definitions leave many keys at their defaults.",
     "rigsmith stores the key's default (listed with the keys in rigsmith(1)), which may not suit the car.",
     "mass 1500", "mass 1500\nredline 7400",
     "The note belongs to the text as a whole: only ignore-file reaches it."},
    {"unused-ignore",
     "An ignore comment that silences nothing: the code does not occur on its line (or in the file, for "
     "ignore-file), the comment names no code or an error, an ignore stands on a line of its own, or an "
     "ignore-file follows a definition.",
     "Nothing for the car: a stale comment hides nothing today but would hide a real problem of that code later.",
     "mass 1500 ; rigcheck: ignore trailing-text", "mass 1500", ""},
});

// Every code has exactly one page, in the order of CHECK_CODES: a code
// added without a page stops the build here.
consteval bool every_code_has_its_page()
{
    if (CODE_PAGES.size() != CHECK_CODES.size())
        return false;
    for (std::size_t i = 0; i < CHECK_CODES.size(); ++i)
        if (CODE_PAGES[i].code != CHECK_CODES[i].name || CODE_PAGES[i].finds.empty() ||
            CODE_PAGES[i].matters.empty() || CODE_PAGES[i].wrong.empty() || CODE_PAGES[i].right.empty())
            return false;
    return true;
}
static_assert(every_code_has_its_page(), "each entry of CHECK_CODES needs its page in CODE_PAGES, in the same order");

// The page of `code`, an entry of CHECK_CODES.
inline const code_page& page_of(const check_code& code)
{
    return CODE_PAGES[static_cast<std::size_t>(&code - CHECK_CODES.data())];
}

// How the warnings and notes of `code` are silenced, or that its errors
// cannot be: the last paragraph of its page.
std::string silencing_text(const check_code& code, const code_page& page);

// The page of the code named `name` as plain text for a console, each
// paragraph wrapped at 78 columns, the examples indented. False, with
// `out` untouched, when no code has that name.
bool explain_code(std::string_view name, std::string& out);
