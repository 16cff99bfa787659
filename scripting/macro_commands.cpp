/*
 * Turns macro requests into commands that call procedures of the script library by name.
 * make_macro_command picks the command, readArguments fills its strings from the first source the
 * request offers, doIt passes them to call_macro_procedure, and makeMacroString writes an edit
 * back as a call. Errors travel as a pending failure: refuse shows an alert and raises one, and
 * the base doIt is reached only when none occurred. Running a macro also wraps the active document
 * in a command group and suspends the recorder, both of which must be undone after the script code
 * ends.
 */
#include "scripting/macro_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/macros/macro_recording.h"
#include "app/settings/app_settings.h"
#include "app/shell/general_application.h"
#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/windows/key_map.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "document/command/macro_text.h"
#include "document/editing/document_object.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/util.h"
#include "scripting/macro_dialogs.h"
#include "scripting/script_lists.h"

namespace {

// Control comes back to the caller with the failure pending, so each caller returns right after it
// instead of going on with the operation.
void refuse(const char* const* lines) {
  alert_error(lines);
  raise_failure(&cancel_failure());
}

// The dialog a request carries as its argument (a button or a list of it).
DialogBase* dialog_argument(const CommandRequest& request) {
  if (request.argType() != arg_kind::kObject) return nullptr;
  // The argument is stored as an untyped pointer, so it is cast to ScriptObj before dynamic_cast
  // can test for a dialog.
  return dynamic_cast<DialogBase*>(static_cast<ScriptObj*>(request.argPointer()));
}

// Column 0 of the selected row of the dialog's macro list.
std::string selected_name(DialogBase* dialog) {
  if (auto* macros = dynamic_cast<MacroDialog*>(dialog)) return macros->selectedName();
  // Any other dialog is read through the run dialog's list id. The dialog must not be null;
  // without a selected row the name is empty.
  int row = dialog->listSelection(MacroRunDialog::kListId);
  const char* name = row >= 0 ? dialog->listCellText(MacroRunDialog::kListId, row, 0) : nullptr;
  return name ? name : "";
}

// The accelerator text of a key press.
std::string accelerator_of(const InputEvent& event) {
  char text[kKeyTextMax + 1] = {};
  format_key_description(text, event.shiftDown(), event.controlDown(), event.metaDown(), event.commandDown(),
                         event.keyCode());
  return text;
}

// Each call moves the cursor on by one argument, so calls must follow the script's argument order.
// A null string becomes an empty one.
std::string next_string(ArgCursor& cursor) {
  const char* text = cursor.getString();
  return text ? text : "";
}

}  // namespace

// ---- call_macro_procedure ----

void call_macro_procedure(const char* name, const char* const* texts, int count) {
  Cell* symbol = intern(name);
  Cell* procedure = symbol_value(symbol);
  if (!is_procedure(procedure)) {
    std::string missing = std::string("Could not find primitive: ") + name;
    const char* lines[] = {"Unable to perform this macro operation.", missing.c_str(),
                           "Unable to perform this macro operation.", nullptr};
    refuse(lines);
    return;
  }
  begin_script_list();
  for (int i = 0; i < count; ++i) append_script_string(texts[i], std::char_traits<char>::length(texts[i]));
  apply_procedure(procedure, end_script_list());
}

// ---- MacroEditCommand ----

void MacroEditCommand::readArguments(CommandRequest& request) {
  const int16_t number = commandNumber();
  // The sources are tried in a fixed order: script arguments, string, dialog, key press. The first
  // one present decides alone, even when it leaves a field empty.
  if (ArgCursor* cursor = request.argCursor()) {
    switch (number) {
      case cmd::kChangeMacroName:
        oldName_ = next_string(*cursor);
        name_ = next_string(*cursor);
        accelerator_ = next_string(*cursor);
        break;
      case cmd::kNewMacro:
        name_ = next_string(*cursor);
        accelerator_ = next_string(*cursor);
        break;
      case cmd::kRunKeyedMacro: accelerator_ = next_string(*cursor); break;
      default: name_ = next_string(*cursor); break;
    }
    cursor->finish();
    return;
  }
  if (const char* text = request.stringArg()) {
    if (number == cmd::kDeleteMacro || number == cmd::kRunMacro) name_ = text;
    return;
  }
  if (DialogBase* dialog = dialog_argument(request)) {
    auto* macros = dynamic_cast<MacroDialog*>(dialog);
    if (number == cmd::kDeleteMacro || number == cmd::kRunMacro) {
      name_ = selected_name(dialog);
    } else if (macros) {
      // The name field may already hold the new name, so the old one comes from the macro the
      // dialog remembers as shown.
      if (number == cmd::kChangeMacroName) oldName_ = macros->currentMacro();
      name_ = macros->nameText();
      accelerator_ = macros->acceleratorText();
    }
    return;
  }
  if (InputEvent* event = request.event(); event && event->kind() == event_kind::kKeyPress)
    if (number == cmd::kRunKeyedMacro) accelerator_ = accelerator_of(*event);
}

// Builds the call in the order readArguments reads it back. For new-macro with the name greet and
// accelerator F5 the text is (new-macro "greet" "F5"); a rename puts the old name in front by
// falling through to the same case. For the run commands the begun text is dropped and the result
// is empty.
std::string MacroEditCommand::makeMacroString() {
  std::string text = "(";
  text += commandName();
  // Appended piece by piece: each name is an escaped string literal.
  const auto add = [&text](const std::string& value) {
    text += ' ';
    text += macro_string_literal(value.c_str());
  };
  switch (commandNumber()) {
    case cmd::kChangeMacroName: add(oldName_); [[fallthrough]];
    case cmd::kNewMacro:
      add(name_);
      add(accelerator_);
      break;
    case cmd::kDeleteMacro: add(name_); break;
    default: return "";
  }
  text += ')';
  return text;
}

void MacroEditCommand::runMacro() {
  if (commandNumber() == cmd::kRunMacro) {
    const char* texts[] = {name_.c_str()};
    call_macro_procedure("run-named-macro", texts, 1);
    return;
  }
  // The run dialog lists each macro's accelerator as its display text.
  KeyBinding binding = KeyBinding::fromText(accelerator_.c_str());
  std::string shown = binding.displayText(false);
  DialogBase* run = dialog_registry().createDialog(dlg::kMacroRun);
  for (int row = 0; run && row < run->listRowCount(MacroRunDialog::kListId); ++row) {
    const char* key = run->listCellText(MacroRunDialog::kListId, row, 1);
    if (key && shown == key) {
      // The name is copied so that it does not depend on the dialog's cell text while the macro
      // runs.
      std::string name = run->listCellText(MacroRunDialog::kListId, row, 0);
      const char* texts[] = {name.c_str()};
      call_macro_procedure("run-named-macro", texts, 1);
      return;
    }
  }
  // No row matched, or the run dialog could not be made: the library gets the accelerator text as
  // it was read, not its display form.
  const char* texts[] = {accelerator_.c_str()};
  call_macro_procedure("run-keyed-macro", texts, 1);
}

void MacroEditCommand::doIt() {
  const int16_t number = commandNumber();
  const bool running = number == cmd::kRunMacro || number == cmd::kRunKeyedMacro;
  // Only a running macro touches the document; renaming, deleting and adding macros leave this
  // null and open no group.
  DocumentObject* document = running ? active_document() : nullptr;
  int32_t changes = 0;
  if (document) {
    document->beginCommandGroup(INT32_MAX);
    document->beginBusy();
    changes = document->changeCount();
  }
  // Nested commands are not recorded; the group closes however the
  // procedure ends.
  macro_recorder_suspend();
  // The failure is detached and held here so that the recorder and the document are restored with
  // none pending; it is raised again afterwards.
  AppFail* failed = nullptr;
  catch_frame([&] {
    switch (number) {
      case cmd::kChangeMacroName: {
        const char* texts[] = {oldName_.c_str(), name_.c_str(), accelerator_.c_str()};
        call_macro_procedure("rename-macro", texts, 3);
        break;
      }
      case cmd::kDeleteMacro: {
        const char* texts[] = {name_.c_str()};
        call_macro_procedure("delete-macro", texts, 1);
        break;
      }
      case cmd::kNewMacro: {
        const char* texts[] = {name_.c_str(), accelerator_.c_str()};
        call_macro_procedure("insert-new-macro", texts, 2);
        break;
      }
      default: runMacro(); break;
    }
  }, [&] { failed = detach_pending_failure(); });
  macro_recorder_resume();
  if (document && document == active_document()) {
    // The count goes back to its value from before the macro: if nested commands took it from 5 to
    // 8, it is 5 again when the group closes.
    document->setChangeCount(changes);
    document->endCommandGroup(false);
    document->endBusy();
  }
  if (failed) {
    raise_failure(failed);  // on to the dispatch, which reports it
    return;
  }
  EditCommand::doIt();
}

// ---- MacroFileCommand ----

void MacroFileCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    file_ = next_string(*cursor);
    cursor->finish();
    return;
  }
  if (const char* text = request.stringArg()) {
    file_ = text;
    return;
  }
  int chooser = commandNumber() == cmd::kLoadMacros ? dlg::kLoadMacros : dlg::kSaveMacros;
  // The path is taken only if the dialog with this number is a file chooser and has a path;
  // otherwise file_ stays empty.
  if (auto* dialog = dynamic_cast<FileChooserDialog*>(dialog_registry().dialogAt(chooser)))
    if (const char* path = dialog->fullPath()) file_ = path;
}

std::string MacroFileCommand::makeMacroString() {
  return format_command_call(commandName(), file_.c_str(), true);
}

void MacroFileCommand::load() {
  Cell* procedure = symbol_value(intern("read-macro-file"));
  // call_macro_procedure tests this too, but with its general alert; testing here first gives the
  // user a message about loading.
  if (!is_procedure(procedure)) {
    const char* lines[] = {"Can't load the macros because the ", "primitive read-macro-file wasn't found.", nullptr};
    refuse(lines);
    return;
  }
  const char* texts[] = {file_.c_str()};
  call_macro_procedure("read-macro-file", texts, 1);
  // The file is noted both in the stored resource and in the running settings, so that the two
  // agree.
  setrc("macro_file", file_.c_str());
  app_settings().macro_file = file_;
}

void MacroFileCommand::save() {
  if (!macro_file_writable(file_.c_str())) {
    const char* lines[] = {"Can't write to file:", file_.c_str(), nullptr};
    FileChooserDialog::clearChosen();
    refuse(lines);
    return;
  }
  if (!is_procedure(symbol_value(intern("write-macro-file")))) {
    const char* lines[] = {"Can't save macros because the", "primitive write-macro-file wasn't found.", nullptr};
    refuse(lines);
    return;
  }
  const char* texts[] = {file_.c_str()};
  call_macro_procedure("write-macro-file", texts, 1);
}

void MacroFileCommand::doIt() {
  if (commandNumber() == cmd::kLoadMacros)
    load();
  else
    save();
  // A refusal or a failing procedure ends the command here, before the base class completes it.
  if (failure_pending()) return;
  EditCommand::doIt();
}

bool macro_file_writable(const char* file) {
  if (!file || !*file) return false;
  struct stat status {};
  // An existing path is judged by itself: a folder or device is refused even when it is writable.
  if (stat(file, &status) == 0) return S_ISREG(status.st_mode) && access(file, W_OK) == 0;
  std::string name = file;
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return access(".", W_OK | X_OK) == 0;
  // A new file needs a folder that can be written and searched. "macros/a.scm" tests "macros" and
  // "/a.scm" tests "/", where cutting at the slash would leave an empty name; a name without a
  // slash tests the current folder above.
  std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// ---- the application's maker ----

EditCommand* make_macro_command(GeneralApplication& application, CommandRequest& request) {
  CommandContext* context = &application;
  const int16_t number = request.commandNumber();
  // Script arguments arrive through the cursor and the others as a request argument, so both are
  // asked.
  const bool argument = request.hasArgument() || request.argCursor();
  switch (number) {
    case cmd::kLoadMacros:
    case cmd::kSaveMacros:
      return argument ? new MacroFileCommand(number, context) : nullptr;
    // Needs no argument because the key press itself can supply the accelerator.
    case cmd::kRunKeyedMacro: return new MacroEditCommand(number, context);
    case cmd::kChangeMacroName:
    case cmd::kDeleteMacro:
    case cmd::kNewMacro:
    case cmd::kRunMacro:
      return argument ? new MacroEditCommand(number, context) : nullptr;
    case cmd::kEditMacro:
      if (auto* dialog = dynamic_cast<MacroDialog*>(dialog_argument(request))) {
        dialog->runSelectedMacro();
        // The dialog has already issued the run command by now, so the marker is returned in place
        // of a command to execute.
        return handled_command();
      }
      return nullptr;
    default: return nullptr;
  }
}
