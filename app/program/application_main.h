// The program's spine: the application main function builds the single
// application object, runs its start-up in three guarded stages, runs the
// message loop and destroys the object, which shuts everything down.
//
// Start-up order: (1) construct and initialize, a failure ends the
// program with exit code 1; the built-in toolbars; the rules search path;
// (2) `startup_script`, each -s script (a missing or failing one is
// reported by the interpreter and start-up goes on),
// `*application-loaded-hook*`, the command-line files (open becomes
// import; the first file that is not handled skips the rest); the splash
// notice; (3) `*event-loop-startup-hook*`; then the event loop.  The loop
// returns at once in batch mode and while there is no main frame.
//
// Exit codes: 0 for a clean run; 1 for a fatal start-up error; 2 for a
// batch run in which an error was written to the error output or a
// command-line file failed.
#pragma once

#include <string>

#include "libpsi/cell.h"
#include "platform/qt/win_types.h"

class GeneralApplication;

// The program-wide values the data of the program carries.
struct ProgramValues {
  const char* version = "4.0";
  const char* versioned_header_tag = "<!NV %s>";
  const char* saved_document_type = "K/W";
  const char* saved_document_release = "2.0";
  int saved_document_format = 4;
  const char* rules_type = "DTD";
  const char* rules_release = "3.0";
  int rules_format = 2;
  const char* display_options_type = "STS";
  const char* display_options_release = "2.1";
  int display_options_format = 3;
  const char* system_gui_name = "Windows";
  const char* builder_version = "3.35";
};
const ProgramValues& program_values();

int application_main(int argc, char** argv);

// Ends the program with the code from anywhere: output flushed, the
// windowing layer stopped while the objects it uses still live.
[[noreturn]] void end_program(int code);

// Applies the symbol's value to no arguments when it is a procedure (of
// any of the four applicable kinds) and answers its value; otherwise does
// nothing and answers null.
Cell* run_script_hook(const char* name);

// Handles messages until the quit message; answers 0 then (and at once in
// batch mode or when there is no main frame).  Each message is offered to
// the shell's steps in order (shell_hooks.h), then translated and
// dispatched.
int run_event_loop(GeneralApplication* application);
// Offers a message to the shell's steps in the loop's order (builder
// library, image-map editor, modeless dialogs, the MDI keys unless
// Control+Tab, the key maps, the accelerator table); true when one took it
// and it is neither translated nor dispatched.
bool shell_takes_message(win::MSG& msg);
// Control+Tab: a key-down of Tab with Control held.
bool is_control_tab(const win::MSG& msg);

// Posts the quit message with the code as both parameters to this
// thread's queue.
void post_quit(int exit_code);

// Starts the words of the command line as a program, without a shell.
// Answers a value above 32 when it started, 2 when it could not.  The
// minimised flag has no effect on this desktop.
int run_command_line(const char* command_line, bool minimised);

// The builder library's version text and the program's folder.
void builder_dll_init();
// The folder of a program path: cut at its last "/" (or, without one, at
// its last "\"); the path itself when it has neither.
std::string program_folder_of(const char* path);
