// Alerts and questions: every message to the user goes through these
// operations on message lines (a null-ended array of texts, the statement
// first, then details; the caller keeps them alive).
//
// Error and information alerts and the want-to-cancel question are first
// offered to the script procedures `error-alert`, `info-alert` and
// `want-to-cancel`: when one is bound, it has taken over and no box is
// shown.  The native boxes are captioned with the application's display
// name; around each, the main frame's toolbars and modeless dialogs are
// disabled.
//
// Batch mode never waits: an error is written to the error output (first
// line "%s\n", the others "\t%s\n") and counted; information is dropped;
// a two-button question answers its first button; a three-button question
// writes its lines as an error would (not counted) and answers its cancel
// choice, except the save-changes question, which answers "No".
//
// The program's installer (install_alert_services, app/program/program_installer.h)
// fills the foundation's service table (libnvlocal/app_services.h) with
// these operations.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/win_types.h"

// The foundation's alert and question services over the operations below.
void service_error_alert(const char* const* lines);
void service_info_alert(const char* const* lines);
int service_ask_continue(const char* const* lines);
int service_want_to_cancel(const char* const* lines, const char* first, const char* second);
// The message's lines as an error alert; answers 0.
int service_interpreter_message(const char* text);

// Script first, then the native box.
void alert_error(const char* const* lines);
void alert_info(const char* const* lines);
// True when the second choice (cancel) was taken.
bool alert_want_to_cancel(const char* const* lines, const char* first, const char* second);
// alert_want_to_cancel with the question labels.
bool alert_continue(const char* const* lines);
// True when the first choice was taken.
bool ask_yes_no_inverted(const char* const* lines, const char* first, const char* second);

// Native boxes, no script.
void show_error_box(const char* const* lines);
void show_info_box(const char* const* lines);
// True unless the first button was chosen; false in batch mode.
bool ask_ok_cancel_box(const char* const* lines, const char* first, const char* second);
// A box of its own title over `over` (the main window when null), shown
// directly, not offered to scripts: OK and, when `withCancel`, Cancel; the
// information icon when asked.  True unless Cancel was chosen; batch mode
// shows nothing and answers OK, as ask_ok_cancel_box does.
bool titled_ok_box(win::HWND over, const char* title, const char* text, bool withCancel, bool informationIcon);
// The native two-button question with the question labels; true for
// cancel.
bool ask_continue_native(const char* const* lines);
// The button chosen: 1, 2 or 3; 0 when no box could be shown.  `second`
// and `third` may be null.
int ask_three_buttons(const char* const* lines, const char* first, const char* second, const char* third,
                      int flags);
// 0 yes, 1 no, 2 cancel.
int ask_save_changes(const char* caption, const char* document_name, bool no_cancel);

// One formatted error line (not offered to scripts); severity 1 ends the
// program with exit code 1.
void report_error_line(int severity, const char* message);
[[noreturn]] void fatal_error_pair(const char* message, const char* detail);
bool ask_continue_pair(const char* message, const char* detail);
// ask_continue_native; Cancel turns configuration tracing off.
void warning_lines(const char* const* lines);

// The default labels of two-button questions: "Continue" and "Cancel".
void init_question_labels();
const char* question_label(int which);

void set_title_prefix(const char* prefix);
// Null when none is set.
const char* title_prefix();
// "%s - %s" of the prefix and the text (empty when null); without a
// prefix, the text itself.
std::string make_window_title(const char* text);

// Copies up to 30 lines and wraps each at width 70 into the display lines
// (30 at most in all); answers them null-ended, valid until the next call.
const char* const* message_lines_copy(int count, const char* const* lines);

// The refusal beep (command_shell_hooks().beepRefusal).
void refusal_beep();
