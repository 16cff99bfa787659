/*
 * Gives the interpreter's shared globals their values from before start-up: null cells, cleared
 * flags and state NotInitialised. The program name alone sits behind functions.
 */
#include "libpsi/glob.h"

#include <string>

Cell* Pnil = nullptr;
Cell* Ptrue = nullptr;
Cell* Pfalse = nullptr;
Cell* Punspec = nullptr;
Cell* NON = nullptr;
Cell* BAD = nullptr;
Cell* EOL = nullptr;
Cell* ENDF = nullptr;
Cell* Peof = nullptr;

InterpState interp_state = InterpState::NotInitialised;
CoreSymbols sym = {};

Cell* code_halt = nullptr;
Cell* code_return = nullptr;
Cell* code_apply = nullptr;
Cell* code_bad = nullptr;

Cell* user_input_port = nullptr;
Cell* user_output_port = nullptr;
Cell* user_error_port = nullptr;

bool abort_flag = false;
bool quit_flag = false;
long quit_value = 0;
int global_trace = 0;

bool include_source_code = false;
bool include_source_references = false;
bool include_comment_strings = false;
bool integrate_usual_procedures = false;

namespace {
std::string& name_storage() {
  static std::string name;
  return name;
}
}  // namespace

// Copies the text, so the caller's buffer need not outlive the call; null becomes an empty name. A
// pointer from program_name holds only until the next set.
void set_program_name(const char* name) { name_storage() = name ? name : ""; }
const char* program_name() { return name_storage().c_str(); }
