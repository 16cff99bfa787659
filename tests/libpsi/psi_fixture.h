// Shared set-up of the interpreter tests: one interpreter per test program
// (started on first use, with the io module and the standard library), the
// console and interpreter messages captured in strings, and helpers that
// evaluate texts and describe results.
#pragma once

#include <string>

#include "libpsi/cell.h"

namespace psi_test {

// Starts the interpreter once.
void start();
// Console output and interpreter messages since the last clear.
std::string& console();
std::string& messages();
void clear_output();
// Interpreter messages go to standard error (for death tests).
void messages_to_stderr();
// Reads, compiles and runs one expression; answers its write form, or
// "BAD:SYMBOL" with the error symbol of the current report.
std::string eval(const std::string& text);
// Runs each expression of the text with the error handler suppressed.
// Answers the last value's write form or "BAD:SYMBOL".
std::string run(const std::string& text);
// The current error report's symbol name.
std::string error_symbol();
Cell* read_one(const std::string& text);
std::string written(Cell* c);
std::string displayed(Cell* c);
std::string path_for(const std::string& name);  // a temporary file path

// Suppresses the script error handler for a scope.
class SuppressHandler {
 public:
  SuppressHandler();
  ~SuppressHandler();

 private:
  Cell* saved_;
};

}  // namespace psi_test
