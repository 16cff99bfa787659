// Interpreter-wide state shared by the modules.
//
// The interpreter is one per process and single-threaded.  Its state moves
// NotInitialised -> Damaged (while starting) -> Ready -> ShutDown; a fatal
// error leaves it Damaged until the shut-down.  The evaluator runs only in
// state Ready.
#pragma once

#include "libpsi/cell.h"

enum class InterpState : int { Ready = 0, NotInitialised = 1, ShutDown = 2, Damaged = 3 };

extern InterpState interp_state;

// Symbols interned at start-up and used by the core.
struct CoreSymbols {
  Cell* s_if;
  Cell* s_quote;
  Cell* s_lambda;
  Cell* s_define;
  Cell* s_set;
  Cell* s_begin;
  Cell* s_macro;
  Cell* s_callcc;
  Cell* s_append;
  Cell* s_list;
  Cell* s_quasiquote;
  Cell* s_unquote;
  Cell* s_unquote_splicing;
  Cell* s_list_to_vector;
  Cell* s_dot;
  Cell* s_stdin;
  Cell* s_stdout;
  Cell* s_stderr;
  Cell* s_argv;
  Cell* s_syntax_keywords;
  Cell* s_shutdown_hook;
  Cell* s_default_error_handler;
  Cell* s_initial_error_handler;
  Cell* s_version;
};
extern CoreSymbols sym;

// Shared instruction cells.
extern Cell* code_halt;
extern Cell* code_return;
extern Cell* code_apply;
extern Cell* code_bad;

// Console ports.
extern Cell* user_input_port;
extern Cell* user_output_port;
extern Cell* user_error_port;

// Flags of the evaluator and the loaders.
extern bool abort_flag;
extern bool quit_flag;
extern long quit_value;
extern int global_trace;  // bits: 0x01 macro, 0x02 compile, 0x08 call, 0x10 return,
                          //       0x20 source, 0x40 redefinition, 0x80 shadowing

// Compiler switches.
extern bool include_source_code;
extern bool include_source_references;
extern bool include_comment_strings;
extern bool integrate_usual_procedures;

// The program name used as the prefix of fatal messages.
void set_program_name(const char* name);
const char* program_name();
