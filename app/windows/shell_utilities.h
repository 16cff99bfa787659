// Small shell services beside the window code: starting a helper program
// on a file, the executable test, quoting, the registry's default values
// and case changes.
//
// Programs start from argument vectors, never through a shell: the file is
// always one argument of its own, so names holding blanks, quotes, ";" or
// "$(...)" reach the program unchanged.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

// Starts the helper program of the command text on the file.  The command
// is split into words (double quotes group); a word "%LFN%" or "%SFN%"
// (any case) stands for the file, else the file is the last argument.
// Answers -1 when the program started, 1 when it did not.
int launch_program_on_file(const char* file, const char* command);
// The program (a command text as above, with the file appended) on the
// file; without a program the desktop's opener opens the file.  -1 when
// started, 1 when not.
int run_program(const char* file, const char* program);
// Whether the path is a regular file the user may execute.
bool is_win32_executable(const char* path);
// "\"text\"".
std::string quote_text(const char* text);
// The default value of the key under the classes root; "" when the key is
// missing or has none.
std::string class_registry_value(const char* key);
// The ASCII letters of the text changed in place; other bytes stay.
void lowercase_in_place(char* text);
void uppercase_in_place(char* text);

// Gives the window the icon as its big and its small icon; false without
// a window or an icon.
bool set_window_icons(win::HWND window, win::HICON icon);
// The program's icon ("application") and the document icon ("HTM"), each
// loaded once.
bool set_application_icon(win::HWND window);
bool set_document_icon(win::HWND window);
// The application's three-button question, for the views.
int ask_three_buttons_question(const char* const* lines, const char* first, const char* second, const char* third);
