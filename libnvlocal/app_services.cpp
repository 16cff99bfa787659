/*
 * Provides the batch-mode defaults of the service table and thin wrappers that forward to whatever
 * entries are installed. A wrapper looks its entry up at each call, so an entry replaced by a
 * higher layer takes effect at once. Fatal reports also end the program here, whatever the
 * installed entry does.
 */
#include "libnvlocal/app_services.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Batch-mode forms: "%s\n" for the first line and "\t%s\n" for the rest.
void write_lines(const char* const* lines) {
  // A null array prints nothing; otherwise the null entry ends the list.
  if (!lines) return;
  for (int i = 0; lines[i]; ++i) std::fprintf(stderr, i == 0 ? "%s\n" : "\t%s\n", lines[i]);
}

void default_error_alert(const char* const* lines) { write_lines(lines); }
void default_info_alert(const char* const*) {}
void default_warning_lines(const char* const* lines) { write_lines(lines); }
int default_ask_continue(const char* const*) { return 0; }
int default_ask_want_to_cancel(const char* const*, const char*, const char*) { return 0; }
bool default_choose_rules_file(const char*, const char*, const char*, const char*, const char*, std::string&) {
  return false;
}

void default_report_error(int severity, const char* message) {
  std::fprintf(stderr, "%s\n", message);
  if (severity == 1) std::exit(1);
}

int default_interpreter_message(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  return 0;
}

void default_import_progress(const char*) {}

}  // namespace

AppServices default_app_services() {
  // Filled by position, so the order must follow the fields of AppServices. The two nulls are the
  // interpreter's hooks record_script_error and run_default_error_handler, which failure reporting
  // tests before calling.
  return AppServices{
      default_error_alert,  default_info_alert,          default_warning_lines,
      default_ask_continue, default_ask_want_to_cancel,  default_report_error,
      default_interpreter_message, default_choose_rules_file, nullptr, nullptr,
      default_import_progress,
  };
}

void show_error_alert(const char* const* lines) { app_services().show_error_alert(lines); }
void show_info_alert(const char* const* lines) { app_services().show_info_alert(lines); }
int ask_continue(const char* const* lines) { return app_services().ask_continue(lines); }
int ask_want_to_cancel(const char* const* lines, const char* first, const char* second) {
  return app_services().ask_want_to_cancel(lines, first, second);
}
// Compares function pointers: any installed replacement counts as someone answering.
bool questions_are_answered() { return app_services().ask_want_to_cancel != default_ask_want_to_cancel; }
void show_warning_lines(const char* const* lines) { app_services().show_warning_lines(lines); }
void report_import_progress(const char* text) { app_services().report_import_progress(text); }
bool choose_rules_file(const char* filter, const char* folder, const char* doc_type_name, const char* public_id,
                       const char* system_id, std::string& chosen) {
  return app_services().choose_rules_file(filter, folder, doc_type_name, public_id, system_id, chosen);
}

void report_error(int severity, const std::string& message) {
  app_services().report_error(severity, message.c_str());
  // Reached only if the installed entry returns; the batch default has already exited for severity
  // 1.
  if (severity == 1) std::exit(1);
}

void report_fatal_error(const std::string& message) { report_fatal_error(message.c_str()); }

// Takes a plain pointer so that no string has to be built when memory has run out.
void report_fatal_error(const char* message) {
  app_services().report_error(1, message);
  // Keeps the noreturn promise even when the installed entry comes back.
  std::exit(1);
}

int show_interpreter_message(const char* text) {
  return app_services().show_interpreter_message(text);
}
