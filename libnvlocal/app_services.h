// Services of the application shell and the interpreter that the lower
// layers call.  The foundation owns this table so that it never depends on
// the layers above; they fill the entries when they start.  The defaults
// behave as batch mode does: errors go to the error output, information is
// dropped, questions take their first button.
#pragma once

#include <string>

struct AppServices {
  // Alerts and questions; `lines` is a null-terminated array.
  void (*show_error_alert)(const char* const* lines);
  void (*show_info_alert)(const char* const* lines);
  void (*show_warning_lines)(const char* const* lines);
  // 0 when "Continue" (the first button) was chosen.
  int (*ask_continue)(const char* const* lines);
  // 0 when the first button was chosen, nonzero for the second (cancel).
  int (*ask_want_to_cancel)(const char* const* lines, const char* first, const char* second);
  // Shows one error line; severity 1 ends the program with exit code 1.
  void (*report_error)(int severity, const char* message);
  // Interpreter texts (plain error report, self-test warnings, notices).
  int (*show_interpreter_message)(const char* text);

  // The rules-file chooser: offers the rules files matching `filter` in
  // `folder` for a document type (any text may be null); true with the
  // chosen file's name in `chosen`.  Batch mode chooses nothing.
  bool (*choose_rules_file)(const char* filter, const char* folder, const char* doc_type_name,
                            const char* public_id, const char* system_id, std::string& chosen);

  // Interpreter side of failure reports, filled by the interpreter.
  // Records an interpreter error report (symbol, module, primitive text).
  void (*record_script_error)(const char* symbol, const char* module, const char* text);
  // Runs the script default error report.
  void (*run_default_error_handler)();
  // Shows a progress text on the status line (imports); batch mode drops it.
  void (*report_import_progress)(const char* text);
};

AppServices& app_services();
// The batch forms: alerts and warnings on the error stream, every question
// answered "no", no rules file chosen.
AppServices default_app_services();

// Convenience forms.
void show_error_alert(const char* const* lines);
void show_info_alert(const char* const* lines);
int ask_continue(const char* const* lines);
int ask_want_to_cancel(const char* const* lines, const char* first, const char* second);
// Whether someone answers two-button questions: false while the batch-mode
// default (which always takes the first button) is installed.
bool questions_are_answered();
void show_warning_lines(const char* const* lines);
bool choose_rules_file(const char* filter, const char* folder, const char* doc_type_name, const char* public_id,
                       const char* system_id, std::string& chosen);
// Formats nothing: the caller formats.  Severity 1 does not return.
void report_error(int severity, const std::string& message);
[[noreturn]] void report_fatal_error(const std::string& message);
// The same without allocating (for reports of memory exhaustion).
[[noreturn]] void report_fatal_error(const char* message);
int show_interpreter_message(const char* text);
void report_import_progress(const char* text);
