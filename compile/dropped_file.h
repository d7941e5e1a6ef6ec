// What the drop target does with one dropped file: a definition text is
// checked, its problems listed, and compiled to NAME.cf beside it when it
// has no error; a car file is written out as the text NAME.txt beside it,
// never over a file that is there; anything else is refused. Every file
// ends with one line that begins with its name and says what happened.
//
// Nothing the user had is lost, whatever fails: an older NAME.cf is
// replaced in one step (it holds its old bytes or the new ones), a file
// this run makes is removed when it cannot be written whole, and the
// dropped file itself is only read.
#pragma once

#include <cstdio>

// Does with the file at `path` what its kind asks, and writes what
// happened to `console`, each file named by its name alone, not its path;
// the problems of a text are coloured when `colour` is set. True when the
// text was compiled or the car file written out.
bool handle_dropped_file(const char* path, bool colour, std::FILE* console);
