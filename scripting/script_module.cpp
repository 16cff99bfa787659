/*
 * Implements the procedures through which scripts run commands, type text, change the menu bar and
 * show alerts, and ties them to their script names in one table. Procedures that take arguments
 * read them through an argument cursor or directly from the list, and bad arguments answer an
 * error value. Commands leave through dispatch_script_request, directly for a request object and
 * by way of make_script_request for a symbol, while typed characters go straight to the
 * application. The assertion level is shared with native code and with the check on handler
 * answers.
 */
#include "scripting/script_module.h"

#include <string>
#include <vector>

#include "app/macros/script_services.h"
#include "app/menus/menu_bar_spec.h"
#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/windows/key_map.h"
#include "app/windows/status_frame.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/psioop.h"
#include "scripting/command_symbol_table.h"
#include "scripting/macro_primitives.h"
#include "scripting/script_requests.h"
#include "scripting/window_primitives.h"

namespace {

constexpr const char* kModule = "Script";
// The alert primitives show at most this many lines.
constexpr int kMaxAlertLines = 64;

// Changed both by the assertion-level primitive and by set_assertion_level, so either side sees
// the other's last value.
int g_assertion_level = 0;

// The argument list of strings as lines (at most 64), kept alive by the
// caller's vector.  False after an argument error (recorded by the cursor).
bool read_lines(ArgCursor& cursor, std::vector<std::string>& lines) {
  cursor.enterList();
  while (!cursor.atEnd()) {
    const char* line = cursor.getString();
    if (!line) return false;
    // Lines past the limit are still read, only not stored. Of 70 strings the first 64 are kept,
    // and a non-string at position 70 still fails the whole call.
    if (static_cast<int>(lines.size()) < kMaxAlertLines) lines.emplace_back(line);
  }
  cursor.leaveList();
  return true;
}

// The pointers borrow from the strings in `lines`, which must stay alive and unchanged while they
// are used. The closing null marks the end, so an empty list gives an array holding just that
// null.
std::vector<const char*> pointers_of(const std::vector<std::string>& lines) {
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  return pointers;
}

// ---- commands ----

Cell* p_do_command(Cell* a) {
  if (a == Pnil) return psi_error("LESSARGS", kModule, "");
  Cell* first = car(a);
  CommandContext* head = CommandContext::chainHead();
  // A request object already carries its number and arguments, so anything after it is an error.
  // The argument checks come before the test for a command chain, so a malformed call is an error
  // even when there is no context to run it.
  if (is_instance(first) && c_object_of_instance(first, "command-request")) {
    if (cdr(a) != Pnil) return psi_error_obj("MOREARGS", kModule, "do-command", cdr(a));
    auto* request = static_cast<CommandRequest*>(c_object_of_instance(first, "command-request"));
    if (!head) return Pfalse;
    // The same catch frame as every other script request: a failure is
    // reported once and answers the error value.
    return dispatch_script_request(*request, head);
  }
  if (!is_symbol(first)) return psi_error_obj("INVARGS", kModule, "", first);
  int16_t number = command_symbol_table().numberOf(first);
  // With no context there is nobody to handle the command, which answers the same #f as a command
  // that every context declined.
  if (!head) return Pfalse;
  return make_script_request(number, "do-command", cdr(a), head);
}

// Printable characters type themselves; only control characters (Return,
// Tab, Backspace...) are looked up in the key maps, whose codes are
// virtual keys: looked up as keys, "p" would be F1 and "%" the left arrow.
int16_t command_for_character(InputEvent& event, unsigned char character) {
  event.setKey(character);
  // The same event serves every typed character, so the command bound for the previous one is
  // cleared before the key maps are asked.
  event.setBoundCommand(0);
  // The character is unsigned, so codes from 0x80 up count as printable too. "a" (0x61) returns
  // here; Tab (0x09) goes on to the lookup and falls back to typing when no key map binds it.
  if (character >= 0x20) return kTypingCommand;
  int16_t command = lookup_key_command(event);
  return command ? command : kTypingCommand;
}

Cell* p_simulate_typing(Cell* a) {
  ArgCursor cursor("simulate-typing", a);
  const char* text = cursor.getString();
  if (!text) return BAD;
  // Copied before any command runs, so the loop does not depend on the script's string staying
  // unchanged while commands do their work.
  std::string typed = text;
  GeneralApplication* application = the_application();
  if (!application) return Punspec;
  InputEvent event(event_kind::kKeyPress);
  event.setPressed(true);
  for (char c : typed) {
    int16_t command = command_for_character(event, static_cast<unsigned char>(c));
    // The event and the call must name the same command, since code that receives the event can
    // read the binding from it.
    event.setBoundCommand(command);
    application->runCommand(&event, command);
  }
  return Punspec;
}

// ---- the menu bar ----

Cell* p_set_default_menu_bar(Cell* a) {
  MenuBarSpec* spec = nullptr;
  // A returned cell is the error to pass on, and null means that `spec` was filled in. The spec
  // then goes to the application, or is deleted here when there is none to take it.
  if (Cell* error = menu_bar_spec_from_list("set-default-menu-bar", car(a), &spec)) return error;
  if (GeneralApplication* application = the_application())
    application->setMenuBarSpec(spec);
  else
    delete spec;
  return Punspec;
}

Cell* p_get_default_menu_bar(Cell*) {
  GeneralApplication* application = the_application();
  // Without an application the conversion is given null, the same as for an application that has
  // no spec set.
  return menu_bar_spec_to_list(application ? application->menuBarSpec() : nullptr);
}

Cell* p_do_menu_setup(Cell*) {
  if (GeneralApplication* application = the_application()) application->setupMenu();
  return Punspec;
}

// ---- alerts ----

Cell* p_error_alert(Cell* a) {
  ArgCursor cursor("error-alert", a);
  std::vector<std::string> lines;
  if (!read_lines(cursor, lines)) return BAD;
  // The pointer array is a temporary that lives until this full expression ends, so it is valid
  // for the whole call; the texts themselves stay in `lines`.
  show_error_box(pointers_of(lines).data());
  return Punspec;
}

Cell* p_info_alert(Cell* a) {
  ArgCursor cursor("info-alert", a);
  std::vector<std::string> lines;
  if (!read_lines(cursor, lines)) return BAD;
  show_info_box(pointers_of(lines).data());
  return Punspec;
}

Cell* p_want_to_cancel(Cell* a) {
  ArgCursor cursor("want-to-cancel", a);
  std::vector<std::string> lines;
  if (!read_lines(cursor, lines)) return BAD;
  const char* first = cursor.getString();
  if (!first) return BAD;
  // Copied before the cursor reads the next string, so it need not rely on the earlier pointer
  // surviving that read. The second string is used directly because no read follows it.
  std::string one = first;
  const char* second = cursor.getString();
  if (!second) return BAD;
  return ask_ok_cancel_box(pointers_of(lines).data(), one.c_str(), second) ? Ptrue : Pfalse;
}

// ---- the rest ----

Cell* p_hook(Cell*) { return Punspec; }

Cell* p_get_command_requests(Cell*) {
  CommandSymbolTable& table = command_symbol_table();
  // A builder of its own keeps this list apart from the program-wide one, which might be half
  // built when a script calls here.
  ScriptListBuilder symbols;
  symbols.start();
  for (size_t i = 0; i < table.count(); ++i) symbols.appendValue(table.at(i).symbol);
  return symbols.take();
}

Cell* p_assertion_level(Cell* a) {
  ArgCursor cursor("assertion-level", a);
  // The answer is the level before the call. From level 0, a call with 2 answers 0, and a
  // following call without an argument answers 2 and changes nothing.
  int previous = g_assertion_level;
  if (!cursor.atEnd()) {
    int32_t level = cursor.getInt();
    cursor.finish();
    g_assertion_level = level;
  }
  return make_fixnum(previous);
}

Cell* p_enable_progress_message(Cell*) {
  enable_status_messages();
  return Punspec;
}

Cell* p_disable_progress_message(Cell*) {
  disable_status_messages();
  return Punspec;
}

// The module name comes first, and the closing null ends the array, just as the all-null entry
// ends the primitive table.
const char* const kHeader[] = {kModule, "1.34", "1.3", nullptr};

// One line per entry: name, function, dispatcher, argument count, flags.
const PrimEntry kPrimitives[] = {
    {"do-command", p_do_command, nullptr, -1, 0},
    {"simulate-typing", p_simulate_typing, nullptr, 1, 0},
    {"reset-main-macro-dlog-list", p_reset_main_macro_dlog_list, nullptr, 0, 0},
    {"set-main-macro-dlog-list-rows", p_set_main_macro_dlog_list_rows, nullptr, 1, 0},
    {"set-main-macro-dlog-filename", p_set_main_macro_dlog_filename, nullptr, 1, 0},
    {"reset-macro-cmdkeytable", p_reset_macro_cmdkeytable, nullptr, 0, 0},
    {"add-to-macro-cmdkeytable", p_add_to_macro_cmdkeytable, nullptr, 1, 0},
    {"recording-macro?", p_recording_macro, nullptr, 0, 0},
    {"set-dirty-macros-flag", p_set_dirty_macros_flag, nullptr, 0, 0},
    {"clear-dirty-macros-flag", p_clear_dirty_macros_flag, nullptr, 0, 0},
    {"*application-loaded-hook*", p_hook, nullptr, 0, 0},
    {"*event-loop-startup-hook*", p_hook, nullptr, 0, 0},
    {"set-default-menu-bar", p_set_default_menu_bar, nullptr, 1, 0},
    {"get-default-menu-bar", p_get_default_menu_bar, nullptr, 0, 0},
    {"do-menu-setup", p_do_menu_setup, nullptr, 0, 0},
    {"error-alert", p_error_alert, nullptr, 1, 0},
    {"info-alert", p_info_alert, nullptr, 1, 0},
    {"want-to-cancel", p_want_to_cancel, nullptr, 3, 0},
    {"get-command-requests", p_get_command_requests, nullptr, 0, 0},
    {"assertion-level", p_assertion_level, nullptr, -1, 0},
    {"enable-progress-message", p_enable_progress_message, nullptr, 0, 0},
    {"disable-progress-message", p_disable_progress_message, nullptr, 0, 0},
    {"get-main-window-handle", p_get_main_window_handle, nullptr, 0, 0},
    {"add-dialog-handle", p_add_dialog_handle, nullptr, 1, 0},
    {"delete-dialog-handle", p_delete_dialog_handle, nullptr, 1, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

// The declaration in the header gives this const object external linkage; without it the name
// would be local to this source and registration could not link to it.
const ModuleDescriptor application_script_module = {kHeader, kPrimitives, nullptr, nullptr,
                                                    nullptr, nullptr,     nullptr, nullptr};

int assertion_level() { return g_assertion_level; }
void set_assertion_level(int level) { g_assertion_level = level; }
