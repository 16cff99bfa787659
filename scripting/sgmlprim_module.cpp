/*
 * Gives scripts the SGMLPrim primitives, through which they reach the application: the find
 * dialog, error and notice boxes, DDE conversations, language files and rules names, the busy
 * state, the main frame and the exit. A primitive gets its arguments as one list, reads them in
 * order through an ArgCursor, calls the application and returns a cell; BAD tells the interpreter
 * that a failure is pending. The table near the end ties script names to functions, and
 * register_sgmlprim_module must run before scripts can use them. Most state lives in the dialogs,
 * conversations and application objects, not here.
 */
#include "scripting/sgmlprim_module.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/links/dde_conversation.h"
#include "app/shell/app_state.h"
#include "app/shell/apply_to_documents.h"
#include "app/shell/general_application.h"
#include "app/shell/kw_application.h"
#include "app/shell/table_definitions.h"
#include "app/windows/main_frame.h"
#include "app/windows/shell_utilities.h"
#include "commands/entities/entity_kinds.h"
#include "document/command/command_context.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_trace.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "platform/qt/input.h"
#include "platform/qt/window_geometry.h"
#include "proofing/language_files.h"
#include "scripting/app_strings.h"
#include "scripting/script_requests.h"
#include "scripting/wrapped_error.h"
#include "sgml/rules_registry.h"
#include "sgml/script_settings.h"

namespace {

constexpr const char* kModule = "SGMLPrim";
// show-error copies at most this many strings.
constexpr int kMostErrorStrings = 17;

// Turns a C++ truth value into the cell scripts test.
Cell* truth(bool value) { return value ? Ptrue : Pfalse; }

// Empty text becomes Pnil here, while string_cell below keeps it as an empty string. Choose by
// what the script is meant to see.
Cell* string_or_nil(const std::string& text) {
  return text.empty() ? Pnil : make_string_n(text.data(), static_cast<intptr_t>(text.size()));
}

Cell* string_cell(const std::string& text) { return make_string_n(text.data(), static_cast<intptr_t>(text.size())); }

// Dialog 7, or the Find dialog of 44 while it exists (the registry puts it
// into 7 as well); null when it cannot be made.
FindReplaceDialog* find_dialog() {
  // The cast also gives null for a dialog of another class, so callers need only the one test.
  return dynamic_cast<FindReplaceDialog*>(dialog_registry().createDialog(dlg::kElementList));
}

// ---- dispatch ----

Cell* p_sl_dispatcher(Cell* a) {
  // The table sets no fixed argument count for this primitive, so the empty list has to be refused
  // here.
  if (a == Pnil) return psi_error("LESSARGS", kModule, "sl-dispatcher");
  return apply_queued_procedure(a);
}

// Raises the error whatever it is given. The size less 1 leaves the closing NUL out of the
// message.
Cell* p_queued_apply(Cell*) {
  static const char kText[] = "Unable to queue procedure.";
  return psi_error_obj("PRIMERR", kModule, "queued-apply", make_string_n(kText, sizeof kText - 1));
}

// ---- the find dialog ----

// The names the argument errors give.
constexpr char kSetWholeWords[] = "set-find-whole-words!";
constexpr char kSetMatchCase[] = "set-find-case-sensitive!";
constexpr char kSetBackwards[] = "set-find-backward!";
constexpr char kSetWrap[] = "set-find-all-text!";
constexpr char kSetFindText[] = "set-current-find-string!";
constexpr char kSetReplaceText[] = "set-current-replace-string!";
constexpr char kSetFindInText[] = "set-current-constraint-string!";

// The getter is a template argument, so each option gets a plain function of its own that fits the
// table. Without a dialog an option reads as false.
template <bool (FindReplaceDialog::*Get)()>
Cell* find_option(Cell*) {
  FindReplaceDialog* dialog = find_dialog();
  return truth(dialog && (dialog->*Get)());
}

// Name points to one of the arrays above because a string literal cannot be a template argument.
template <void (FindReplaceDialog::*Set)(bool), const char* Name>
Cell* set_find_option(Cell* a) {
  ArgCursor cursor(Name, a);
  bool on = cursor.getBool();
  cursor.finish();
  // A missing dialog is not reported: the option is simply not set and the script still gets
  // Ptrue.
  if (FindReplaceDialog* dialog = find_dialog()) (dialog->*Set)(on);
  return Ptrue;
}

template <std::string (FindReplaceDialog::*Get)()>
Cell* find_text(Cell*) {
  FindReplaceDialog* dialog = find_dialog();
  // No dialog and an empty field look the same to the script: both give Pnil.
  return dialog ? string_or_nil((dialog->*Get)()) : Pnil;
}

template <void (FindReplaceDialog::*Set)(const char*), const char* Name>
Cell* set_find_text(Cell* a) {
  ArgCursor cursor(Name, a);
  const char* text = cursor.getString();
  if (!text) return BAD;
  // Copied first because find_dialog may have to create the dialog before the setter uses the
  // text.
  std::string kept = text;
  if (FindReplaceDialog* dialog = find_dialog()) (dialog->*Set)(kept.c_str());
  return Ptrue;
}

Cell* p_show_help_find(Cell*) {
  auto* dialog = dynamic_cast<FindReplaceDialog*>(dialog_registry().createDialog(dlg::kFind));
  if (!dialog) return Ptrue;
  // The dialog takes the selection's text before it is shown.
  dialog->takeSelectionText();
  dialog->show(false);
  return Ptrue;
}

// ---- alerts ----

Cell* p_show_error(Cell* a) {
  ArgCursor cursor("show-error", a);
  std::vector<std::string> texts;
  while (!cursor.atEnd()) {
    const char* text = cursor.getString();
    if (!text) return BAD;
    // Strings past the limit are still read, so a wrong type among them is reported, but they are
    // not kept: of 20 strings the first 17 are shown.
    if (static_cast<int>(texts.size()) < kMostErrorStrings) texts.emplace_back(text);
  }
  show_wrapped_error(texts);
  return Ptrue;
}

// ---- notice box ----

Cell* p_notice_box(Cell* a) {
  // Expects a title, a list of lines, a list of (label value) pairs, and then, if wanted, the
  // default and cancel button numbers. Returns the value of the chosen button.
  ArgCursor cursor("notice-box", a);
  const char* title = cursor.getString();
  if (!title) return BAD;
  // Title, lines and labels are copied because more arguments are read, and the box is run, before
  // they are last used.
  std::string kept_title = title;
  std::vector<std::string> lines;
  cursor.enterList();
  // Lines past the box's limit are left unread.
  while (!cursor.atEnd() && std::ssize(lines) < FindReplaceDialog::kNoticeLineLimit) {
    const char* line = cursor.getString();
    if (!line) return BAD;
    lines.emplace_back(line);
  }
  cursor.leaveList();
  std::vector<std::string> labels;
  // The values stay reachable through the argument list while the box runs.
  std::vector<Cell*> values;
  cursor.enterList();
  // Pairs past the button limit are left unread, like the lines above.
  while (!cursor.atEnd() && std::ssize(labels) < FindReplaceDialog::kNoticeButtonLimit) {
    cursor.enterList();
    const char* label = cursor.getString();
    if (!label) return BAD;
    labels.emplace_back(label);
    // The value may be any cell and is handed back unchanged. It is pushed together with its
    // label, so an index into one list fits the other.
    values.push_back(cursor.next());
    if (failure_pending()) return BAD;
    cursor.leaveList();
  }
  cursor.leaveList();
  int32_t default_button = 0;
  int32_t cancel_button = 0;
  // Both numbers are optional and stay 0 when left out. A cancel button can only be given after a
  // default button.
  if (!cursor.atEnd()) default_button = cursor.getInt();
  if (!cursor.atEnd()) cancel_button = cursor.getInt();
  cursor.finish();
  if (failure_pending()) return BAD;
  // At least one button is needed: with none, the fallback after the box would compute index -1.
  if (labels.empty()) return raise_script_primitive_error("notice-box", "No buttons in button value list.");
  int chosen = FindReplaceDialog::showNoticeBox(kept_title.c_str(), lines, labels, default_button, cancel_button);
  // A result that names no button counts as the last one: with three buttons, -1 becomes 2.
  if (chosen < 0 || chosen >= std::ssize(values)) chosen = static_cast<int>(values.size()) - 1;
  return values[static_cast<size_t>(chosen)];
}

// ---- messaging ----

constexpr char kNoDataProcedure[] = "No installed data procedure for this connection.";

// The conversation of the next argument; null for one that has ended (and
// after an argument error, which is then pending).
DdeConversation* conversation_argument(ArgCursor& cursor) {
  // The cursor is asked for this alien type, which is what the cast relies on.
  return static_cast<DdeConversation*>(cursor.getAlien(DdeConversation::alienType()));
}

// Shared by both request primitives, so that the error names the one the script called.
Cell* no_data_procedure(const char* primitive) {
  return psi_error_obj("PRIMERR", kModule, primitive, make_string_n(kNoDataProcedure, sizeof kNoDataProcedure - 1));
}

Cell* p_initiate_messaging(Cell* a) {
  ArgCursor cursor("initiate-messaging", a);
  const char* service = cursor.getString();
  if (!service) return BAD;
  // The service is copied before the next string is read from the cursor.
  std::string kept_service = service;
  const char* topic = cursor.getString();
  if (!topic) return BAD;
  DdeConversation* conversation = dde_connect(kept_service.c_str(), topic);
  // A connection that cannot be made gives Pfalse, which the script must test for; it is not an
  // error.
  return conversation ? conversation->scriptObject() : Pfalse;
}

Cell* p_terminate_messaging(Cell* a) {
  ArgCursor cursor("terminate-messaging", a);
  DdeConversation* conversation = conversation_argument(cursor);
  // Null alone does not tell an ended conversation from a bad argument; the pending failure does.
  // Deleting null has no effect, so ending a conversation twice is allowed.
  if (failure_pending()) return BAD;
  // Ending it empties the script object.
  delete conversation;
  return Punspec;
}

Cell* p_execute_message(Cell* a) {
  ArgCursor cursor("execute-message", a);
  DdeConversation* conversation = conversation_argument(cursor);
  const char* text = cursor.getString();
  if (!text) return BAD;
  // An ended conversation and a failed execute both give false.
  return truth(conversation && conversation->execute(text));
}

Cell* p_execute_message_and_wait(Cell* a) {
  ArgCursor cursor("execute-message-and-wait", a);
  DdeConversation* conversation = conversation_argument(cursor);
  const char* text = cursor.getString();
  if (!text) return BAD;
  std::string kept = text;
  int32_t timeout = cursor.getInt();
  if (failure_pending()) return BAD;
  // Tested only after all arguments are read, so a bad argument is reported even when the
  // conversation has ended.
  if (!conversation) return intern("invalid-connection");
  DdeConversation::ExecuteAnswer answer = conversation->executeAndWait(kept.c_str(), timeout);
  // Here ok means that an answer came back, not that it was favourable: 0 stands for acknowledged,
  // and the symbols tell busy from refused. Without an answer, a time-out is told from other
  // failures.
  if (answer.ok) {
    if (answer.acknowledged) return make_fixnum(0);
    return intern(answer.busy ? "application-busy" : "execute-refused");
  }
  return intern(answer.timedOut ? "timed-out" : "execute-failure");
}

Cell* p_request_message(Cell* a) {
  ArgCursor cursor("request-message", a);
  DdeConversation* conversation = conversation_argument(cursor);
  const char* item = cursor.getString();
  if (!item) return BAD;
  if (!conversation) return Pfalse;
  // Data needs a procedure to go to, so a request without one is an error, while an ended
  // conversation just gives Pfalse.
  if (!conversation->requestProcedure()) return no_data_procedure("request-message");
  return truth(conversation->request(item));
}

Cell* p_request_message_and_wait(Cell* a) {
  ArgCursor cursor("request-message-and-wait-for-data", a);
  DdeConversation* conversation = conversation_argument(cursor);
  const char* item = cursor.getString();
  if (!item) return BAD;
  // The item is copied because the time-out is read before the item is used.
  std::string kept = item;
  int32_t timeout = cursor.getInt();
  if (failure_pending()) return BAD;
  if (!conversation) return intern("invalid-connection");
  if (!conversation->requestProcedure()) return no_data_procedure("request-message-and-wait-for-data");
  DdeConversation::RequestAnswer answer = conversation->requestAndWait(kept.c_str(), timeout);
  if (answer.ok) return Ptrue;
  // Three outcomes reach the script: Ptrue, the symbol timed-out, or Pfalse for any other failure.
  // The symbol is not Pfalse, so a plain truth test takes a time-out for success.
  return answer.timedOut ? intern("timed-out") : Pfalse;
}

Cell* p_install_request_proc(Cell* a) {
  ArgCursor cursor("install-request-proc", a);
  DdeConversation* conversation = conversation_argument(cursor);
  Cell* procedure = cursor.getProcedure();
  // One test covers both arguments. It must come before the null test, since a bad first argument
  // gives null too.
  if (failure_pending()) return BAD;
  if (!conversation) return Pfalse;
  conversation->setRequestProcedure(procedure);
  return Ptrue;
}

// ---- application state ----

Cell* p_document(Cell*) { return truth(active_document() != nullptr); }
Cell* p_batch(Cell*) { return truth(batch_mode()); }

// The two primitives below differ only in the setter and the name used in argument errors. The
// setter's own result tells the script whether the file was taken.
Cell* set_language_file(const char* primitive, bool (*set)(int, const char*), Cell* a) {
  ArgCursor cursor(primitive, a);
  int32_t language = cursor.getInt();
  const char* name = cursor.getString();
  if (!name) return BAD;
  return truth(set(language, name));
}

Cell* p_set_sys_dict_name(Cell* a) {
  return set_language_file("set-sys-dict-name", language_files::setSystemDictionary, a);
}
Cell* p_set_thesaurus_file_name(Cell* a) {
  return set_language_file("set-thesaurus-file-name", language_files::setThesaurus, a);
}

Cell* p_install_table_map(Cell* a) {
  ArgCursor cursor("install-table-map", a);
  TableDefinition definition;
  cursor.enterList();
  // The list must hold exactly as many strings as a TableDefinition has: too few fail at
  // getString, and one too many is refused after the loop.
  for (std::string& name : definition) {
    const char* text = cursor.getString();
    if (!text) return BAD;
    name = text;
  }
  if (!cursor.atEnd()) {
    cursor.invalid(car(a));
    return BAD;
  }
  cursor.leaveList();
  // Reached only with a complete definition, so a faulty list changes no document.
  apply_to_documents_table_definition(definition);
  return Ptrue;
}

Cell* p_set_app_strings(Cell* a) {
  ArgCursor cursor("set-app-strings", a);
  const char* name = cursor.getString();
  if (!name) return BAD;
  std::string display_name = name;
  const char* prefix = cursor.getString();
  if (!prefix) return BAD;
  // The name was copied because the prefix is read after it; the prefix is the last string read
  // and is passed straight on.
  apply_app_strings(display_name.c_str(), prefix);
  return Punspec;
}

Cell* p_beep(Cell*) {
  // A batch run has no one to hear it.
  if (!batch_mode()) win::message_beep(0);
  return Punspec;
}

Cell* p_ext_id_to_filename(Cell* a) {
  ArgCursor cursor("extID->filename", a);
  const char* public_id = cursor.getString();
  if (!public_id) return BAD;
  std::string kept_public = public_id;
  const char* system_id = cursor.getString();
  if (!system_id) return BAD;
  std::optional<std::string> file = rules_registry().mapExternalId(kept_public.c_str(), system_id);
  // An identifier that maps to no file gives Pfalse, so the script can tell it from a file name.
  return file ? string_cell(*file) : Pfalse;
}

Cell* p_get_user_dictionary_name(Cell*) {
  SgmlPrimHooks& hooks = sgmlprim_hooks();
  // With no hook set the answer is an empty string, not Pfalse.
  return string_cell(hooks.userDictionaryName ? hooks.userDictionaryName() : std::string());
}

Cell* p_set_busy(Cell* a) {
  ArgCursor cursor("set-busy", a);
  bool on = cursor.getBool();
  cursor.finish();
  // Leaving more often than entering would unbalance the frame's state.
  if (!on && KwApplication::busyCount() <= 0) return Punspec;
  // Without an application object the call does nothing.
  if (GeneralApplication* application = the_application()) application->showBusy(on);
  return Punspec;
}

Cell* p_busy(Cell*) { return truth(KwApplication::busyCount() > 0); }

// ---- the reader's values ----

Cell* p_set_ero(Cell* a) {
  ArgCursor cursor("set-ERO!", a);
  char character = cursor.getChar();
  cursor.finish();
  // Character 0 is ignored and the current setting stays. The cast keeps high characters positive:
  // byte 0xE9 is passed as 233, not as -23 where char is signed.
  if (character) set_entity_ref_open_char(static_cast<unsigned char>(character));
  return Punspec;
}

Cell* p_set_default_rules_name(Cell* a) {
  ArgCursor cursor("set-default-rules-name", a);
  const char* name = cursor.getString();
  if (!name) return BAD;
  set_default_rules_name(name);
  return Punspec;
}

Cell* p_get_default_rules_name(Cell*) {
  std::string name = default_rules_file_name();
  // An empty name is reported as Pfalse rather than as an empty string.
  return name.empty() ? Pfalse : string_cell(name);
}

Cell* p_set_bformat(Cell* a) {
  ArgCursor cursor("*set-bformat*", a);
  const char* text = cursor.getString();
  if (!text) return BAD;
  set_rules_key_text(text);
  return Punspec;
}

// Does nothing, but scripts that call it still run.
Cell* p_update_display(Cell*) { return Punspec; }

// ---- the main frame ----

Cell* p_show_toolbar(Cell* a) {
  ArgCursor cursor("show-toolbar", a);
  bool show = cursor.getBool();
  cursor.finish();
  // Without a main frame, as here and in iconify, the call is accepted and has no effect.
  if (MainFrame* frame = main_frame()) frame->showAllToolbars(show);
  return Punspec;
}

Cell* p_iconify(Cell* a) {
  ArgCursor cursor("iconify", a);
  bool iconify = cursor.getBool();
  cursor.finish();
  if (MainFrame* frame = main_frame()) frame->iconify(iconify);
  return Ptrue;
}

// One template gives both the width and the height primitive.
template <bool Width>
Cell* parent_window_extent(Cell*) {
  MainFrame* frame = main_frame();
  win::RECT rect{};
  // Pfalse covers a missing frame as well as a failed query. Otherwise the extent is the
  // difference of the edges: left 100 and right 900 give 800.
  if (!frame || !win::get_window_rect(frame->window(), &rect)) return Pfalse;
  return make_fixnum(static_cast<int32_t>(Width ? rect.right - rect.left : rect.bottom - rect.top));
}

Cell* p_goto_line_start(Cell*) {
  CommandContext* head = CommandContext::chainHead();
  // Needs both a command context and an active document; without either one nothing is requested
  // and the script is not told.
  if (head && active_document()) make_script_request(cmd::kGoToLineStart, "goto-line-start", Pnil, head);
  return Punspec;
}

// ---- system services ----

Cell* p_display_debug_message(Cell* a) {
  ArgCursor cursor("display-debug-message", a);
  const char* text = cursor.getString();
  if (!text) return BAD;
  // The text goes to stderr only while tracing is on, but a wrong argument is refused either way.
  if (rc_tracing()) std::fprintf(stderr, "%s\n", text);
  return Ptrue;
}

// A code above 0 ends the program at once: no command runs, nothing is
// asked and nothing is saved.  Otherwise the program is asked to close as
// the exit command asks it; when a window refuses, the script goes on.
Cell* p_exit(Cell* a) {
  ArgCursor cursor("exit", a);
  int32_t code = 0;
  if (!cursor.atEnd()) {
    code = cursor.getInt();
    cursor.finish();
    // A further argument is refused here, before anything has been ended or asked to close.
    if (!cursor.atEnd()) return BAD;
  }
  if (code > 0) {
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so output still
    // buffered could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
  }
  // Reached with no code, with 0 and with a negative code. The code itself is not passed on with
  // the request.
  CommandContext* head = CommandContext::chainHead();
  if (!head) return Punspec;
  make_script_request(cmd::kExit, "exit", Pnil, head);
  return Punspec;
}

Cell* p_winreg_get_value(Cell* a) {
  ArgCursor cursor("winreg-get-value", a);
  const char* key = cursor.getString();
  if (!key) return BAD;
  return string_cell(class_registry_value(key));
}

// The list ends with a null pointer.
const char* const kHeader[] = {kModule, "1.145", "1.3", nullptr};

// One line per entry: name, function, dispatcher, argument count, flags.
const PrimEntry kPrimitives[] = {
    {"sl-dispatcher", p_sl_dispatcher, nullptr, -1, 0},
    {"queued-apply", p_queued_apply, nullptr, 1, 0},
    {"find-whole-words?", find_option<&FindReplaceDialog::isWholeWords>, nullptr, 0, 0},
    {"find-case-sensitive?", find_option<&FindReplaceDialog::isMatchCase>, nullptr, 0, 0},
    {"find-backward?", find_option<&FindReplaceDialog::isBackwards>, nullptr, 0, 0},
    {"find-all-text?", find_option<&FindReplaceDialog::isWrap>, nullptr, 0, 0},
    {"set-find-whole-words!", set_find_option<&FindReplaceDialog::setWholeWords, kSetWholeWords>, nullptr, 1, 0},
    {"set-find-case-sensitive!", set_find_option<&FindReplaceDialog::setMatchCase, kSetMatchCase>, nullptr, 1, 0},
    {"set-find-backward!", set_find_option<&FindReplaceDialog::setBackwards, kSetBackwards>, nullptr, 1, 0},
    {"set-find-all-text!", set_find_option<&FindReplaceDialog::setWrap, kSetWrap>, nullptr, 1, 0},
    {"current-find-string", find_text<&FindReplaceDialog::findText>, nullptr, 0, 0},
    {"current-replace-string", find_text<&FindReplaceDialog::replaceText>, nullptr, 0, 0},
    {"current-constraint-string", find_text<&FindReplaceDialog::findInText>, nullptr, 0, 0},
    {"set-current-find-string!", set_find_text<&FindReplaceDialog::setFindText, kSetFindText>, nullptr, 1, 0},
    {"set-current-replace-string!", set_find_text<&FindReplaceDialog::setReplaceText, kSetReplaceText>, nullptr, 1, 0},
    {"set-current-constraint-string!", set_find_text<&FindReplaceDialog::setFindInText, kSetFindInText>, nullptr, 1, 0},
    {"show-help-find", p_show_help_find, nullptr, 0, 0},
    {"show-error", p_show_error, nullptr, -1, 0},
    {"notice-box", p_notice_box, nullptr, -1, 0},
    {"initiate-messaging", p_initiate_messaging, nullptr, 2, 0},
    {"terminate-messaging", p_terminate_messaging, nullptr, 1, 0},
    {"execute-message", p_execute_message, nullptr, 2, 0},
    {"execute-message-and-wait", p_execute_message_and_wait, nullptr, 3, 0},
    {"request-message", p_request_message, nullptr, 2, 0},
    {"request-message-and-wait-for-data", p_request_message_and_wait, nullptr, 3, 0},
    {"install-request-proc", p_install_request_proc, nullptr, 2, 0},
    {"show-toolbar", p_show_toolbar, nullptr, 1, 0},
    {"iconify", p_iconify, nullptr, 1, 0},
    {"document?", p_document, nullptr, 0, 0},
    {"batch?", p_batch, nullptr, 0, 0},
    {"exit", p_exit, nullptr, -1, 0},
    {"set-sys-dict-name", p_set_sys_dict_name, nullptr, 2, 0},
    {"set-thesaurus-file-name", p_set_thesaurus_file_name, nullptr, 2, 0},
    {"install-table-map", p_install_table_map, nullptr, 1, 0},
    {"set-app-strings", p_set_app_strings, nullptr, 2, 0},
    {"beep", p_beep, nullptr, 0, 0},
    {"extID->filename", p_ext_id_to_filename, nullptr, 2, 0},
    {"get-user-dictionary-name", p_get_user_dictionary_name, nullptr, 0, 0},
    {"set-busy", p_set_busy, nullptr, 1, 0},
    {"busy?", p_busy, nullptr, 0, 0},
    {"set-ERO!", p_set_ero, nullptr, 1, 0},
    {"set-default-rules-name", p_set_default_rules_name, nullptr, 1, 0},
    {"get-default-rules-name", p_get_default_rules_name, nullptr, 0, 0},
    {"*set-bformat*", p_set_bformat, nullptr, 1, 0},
    {"update-display", p_update_display, nullptr, 0, 0},
    {"display-debug-message", p_display_debug_message, nullptr, 1, 0},
    {"winreg-get-value", p_winreg_get_value, nullptr, 1, 0},
    {"get-parent-window-width", parent_window_extent<true>, nullptr, 0, 0},
    {"get-parent-window-height", parent_window_extent<false>, nullptr, 0, 0},
    {"goto-line-start", p_goto_line_start, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

// The primitives table ends with an entry of nulls, so a new primitive must go before it. Its
// functions see the whole argument list; those with count -1, such as exit and notice-box, take a
// varying number and check it themselves.
const ModuleDescriptor sgmlprim_module = {kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Returned by reference so that other code can set the hooks. Being local to the function, the
// object is ready at the first call, whatever the order in which static objects are set up.
SgmlPrimHooks& sgmlprim_hooks() {
  static SgmlPrimHooks hooks{nullptr};
  return hooks;
}

void register_sgmlprim_module() {
  static bool registered = false;
  if (registered) return;
  // Set before the installation, so a call made while it is running returns at once and the module
  // is not installed twice.
  registered = true;
  install_module_tree(&sgmlprim_module);
  intern_entity_kind_symbols();
}
