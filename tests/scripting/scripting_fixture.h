// The program of the scripting tests: the product's application object,
// started once in batch mode on one page with the program's own wiring (so the
// scripting layer is installed as main installs it), and a way to run
// script text in it.
#pragma once

#include <string>

#include "libpsi/cell.h"

namespace scripting_test {

// The page the application opens at its start (as a batch run given one
// on its command line does): one paragraph holding "x".
extern const char* const kPage;
// Starts the application on first use.
void start();
// Loads the text as a script file of the test folder; BAD when a form
// ended in a script error, else the unspecified value.
Cell* run(const std::string& text);
// The global value of the symbol.
Cell* value_of(const char* name);
// The printed form of a value, as `write` prints it.
std::string written(Cell* value);

}  // namespace scripting_test
