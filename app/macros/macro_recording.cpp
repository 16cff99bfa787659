/*
 * Records commands as script text and turns the recording into a macro, and also holds the Macros
 * run dialog. The recording flag and the suspension counter are shared by the functions here,
 * while the recorded texts sit in the application's MacroRecordList. toggle_macro_recording starts
 * or stops: a start empties the list, and a stop drains it into a string port that is passed to a
 * script procedure. The menu text and toolbar buttons are worked out from the same flag.
 */
#include "app/macros/macro_recording.h"

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/macros/script_services.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_shell_hooks.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "platform/qt/list_box_control.h"

namespace {

constexpr const char* kUnnamedMacroProcedure = "read-unnamed-macro";

struct RecordingState {
  bool recording = false;
  int32_t suspension = 0;
};

RecordingState& state() {
  static RecordingState s;
  return s;
}

}  // namespace

// Both conditions are needed: a recording that is suspended is still on, but must not take
// commands.
bool macro_recorder_active() { return state().recording && state().suspension >= 0; }

bool macro_recorder_suspend() {
  // Two suspends take the counter from 0 to -2; one resume gives -1, still suspended, and the
  // second gives 0. Without a recording the counter is left alone.
  if (state().recording) --state().suspension;
  return state().recording;
}

bool macro_recorder_resume() {
  // The test against 0 absorbs a resume whose suspend belonged to an earlier recording: the new
  // one starts at 0 and stays there.
  if (state().recording && state().suspension < 0) ++state().suspension;
  return state().recording;
}

void macro_record_done_command(EditCommand* command) {
  if (GeneralApplication* application = the_application()) application->recordCommand(command);
}

void macro_record_undone_or_redone(int16_t number) {
  if (GeneralApplication* application = the_application()) application->recordUndoRedo(number);
}

namespace {

bool procedure_bound(const char* name) {
  // Symbols are looked up only once the interpreter is ready; before that, no procedure counts as
  // bound.
  if (interp_state != InterpState::Ready) return false;
  Cell* symbol = lookup_symbol(name);
  return symbol && is_procedure(symbol_value(symbol));
}

// The macro toolbar buttons and menu items through the main frame's
// command UI (every made dialog and toolbar of the program without one).
void set_command_disabled(int16_t command, bool disable) {
  win::HWND frame = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
  if (ToolbarWindow* window = ToolbarWindow::ofWindow(frame)) {
    // The two calls take opposite senses: the first is told whether to disable, the second whether
    // to enable.
    window->setCommandDisabled(command, disable);
    window->enableCommandButtons(!disable, command);
    return;
  }
  dialog_registry().setCommandDisabled(command, disable);
}

// Start and edit go together and stop is their opposite, so while recording only stop can be used.
void show_recording_buttons(bool recording) {
  set_command_disabled(cmd::kMacroStart, recording);
  set_command_disabled(cmd::kEditMacro, recording);
  set_command_disabled(cmd::kMacroStop, !recording);
}

// "(", the recorded texts, ")" to `read-unnamed-macro`.
void hand_recording_to_script(MacroRecordList& items) {
  Cell* port = mopen("", 0, CellType::OutputString);
  if (port == Pnil) {
    // Without a port the recorded texts can't be delivered, so they are dropped and the failure is
    // raised.
    items.clear();
    raise_failure(&out_of_memory_failure());
    return;
  }
  // The port stays a root, and is closed, however the procedure ends.
  struct PortGuard {
    Cell* port;
    explicit PortGuard(Cell* p) : port(p) { gc_protect_root(port); }
    ~PortGuard() {
      // Closed while still protected; once unprotected, the collector may reclaim the port.
      port_close(port);
      gc_unprotect_root(port);
    }
  } guard(port);
  // The outer parentheses make one list of the whole recording. The texts "(undo 1)" and "(redo
  // 1)" come out as "((undo 1)(redo 1))", as drainTo adds nothing between them.
  port_puts("(", port);
  items.drainTo(port);
  port_puts(")", port);
  ScriptListBuilder arguments;
  arguments.appendValue(port);
  apply_named_procedure(kUnnamedMacroProcedure, arguments.take());
}

void stop_recording(GeneralApplication& application) {
  // Cleared first, so that commands run by the script procedure during the hand-over are not taken
  // for part of the macro.
  state().recording = false;
  application.showProgressText("");
  hand_recording_to_script(application.macroRecord());
  if (shell_hooks().mainWindow && shell_hooks().mainWindow()) dialog_registry().showDialog(dlg::kNewMacro, true);
  // Reached even when the hand-over raised a failure, so the buttons don't stay in their recording
  // state.
  show_recording_buttons(false);
  application.setMenuNeedsSetup(true);
}

void start_recording(GeneralApplication& application) {
  // Checked at the start, so the user learns that the macro can't be made before recording
  // anything, not at the stop.
  if (!procedure_bound(kUnnamedMacroProcedure)) {
    const char* lines[] = {"Can't record this macro because", "primitive read-unnamed-macro wasn't found.", nullptr};
    alert_error(lines);
    raise_failure(&cancel_failure());
    return;
  }
  state().recording = true;
  // A recording stopped while suspended leaves the counter below 0; without this reset the next
  // one would begin suspended.
  state().suspension = 0;
  application.macroRecord().clear();
  application.showProgressText("Recording Macro");
  show_recording_buttons(true);
  application.setMenuNeedsSetup(true);
}

DialogBase* make_macro_run_dialog(int, win::HWND parent) { return build_macro_run_dialog(parent); }

}  // namespace

// ---- the recorded list ----

void MacroRecordList::append(int16_t number, std::string text) {
  // The list owns the item from here on; clear or drainTo deletes it. The kept last item lets
  // appending work without walking the list.
  auto* item = new MacroRecordItem(number, std::move(text));
  if (last_)
    last_->setNext(item);
  else
    first_ = item;
  last_ = item;
}

void MacroRecordList::clear() {
  while (MacroRecordItem* item = first_) {
    // The next item is read before this one is deleted, since the link lives in the item.
    first_ = item->next();
    delete item;
  }
  // Must be reset as well, or the next append would link to a deleted item.
  last_ = nullptr;
}

void MacroRecordList::drainTo(Cell* port) {
  while (MacroRecordItem* item = first_) {
    first_ = item->next();
    // A reference into the item, so the item may be deleted only after the write. The text is
    // written by its length, not up to a null character.
    const std::string& text = item->text();
    port_write_block(text.data(), static_cast<long>(text.size()), port);
    delete item;
  }
  last_ = nullptr;
}

// ---- the state ----

bool is_recording_macro() { return state().recording; }

void set_recording_macro(bool on) {
  // Sets only the state; the recorded list, the buttons and the progress text are left to the
  // caller.
  state().recording = on;
  if (on) state().suspension = 0;
}

int32_t macro_suspension_count() { return state().suspension; }

// The dialog is built only when the registry asks for it by its number.
void register_macro_run_dialog() { register_dialog_factory(dlg::kMacroRun, make_macro_run_dialog); }

void toggle_macro_recording(GeneralApplication& application) {
  if (state().recording) {
    stop_recording(application);
    return;
  }
  start_recording(application);
}

// The text names what the command would do next, as toggle_macro_recording decides by the same
// flag.
const char* record_macro_menu_text() { return state().recording ? "Stop &Recording..." : "&Record New Macro"; }

void update_record_macro_menu_item() {
  win::HWND frame = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
  if (ToolbarWindow* window = ToolbarWindow::ofWindow(frame))
    window->setMenuItemText(cmd::kRecordMacro, record_macro_menu_text());
}

bool read_macro_file(const char* file_name) {
  // True says only that the procedure was bound and applied, not that the file could be read; a
  // failure raised meanwhile is not looked at here.
  if (!procedure_bound("read-macro-file")) return false;
  ScriptListBuilder arguments;
  arguments.appendString(file_name ? file_name : "");
  apply_named_procedure("read-macro-file", arguments.take());
  return true;
}

void read_startup_macro_file() {
  const SettingText& file = app_settings().macro_file;
  if (file && !file->empty()) read_macro_file(file->c_str());
}

void show_macro_recording_buttons() { show_recording_buttons(state().recording); }

// ---- the Macros run dialog ----

MacroRunDialog::MacroRunDialog(win::HWND owner) : DialogBase("Macros", owner, nullptr, nullptr, dlg::kMacroRun, true) {
  // Name and accelerator: a macro key finds its macro by the second.
  const int widths[] = {26, 27};
  // The list comes first because the button column and the labels are placed relative to it.
  ListItem* list = new_list_item(this, kListId, "", 2, widths, nullptr, nullptr, 12, true, true);
  list->setCommand(cmd::kRunMacro);
  DialogItem* buttons[] = {new_button(this, kRunId, "Run", cmd::kRunMacro), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, nullptr, list, true);
  LabelItem* label = new_label(this, kFileLabelId, "Macro File:", list, nullptr);
  new_label(this, kFileNameId, "", list, label);
}

void MacroRunDialog::update(int) {
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  // A selection below 0 means that no row is selected.
  setItemEnabled(list && list->selection() >= 0, kRunId);
  setItemText(kFileNameId, setting_text(app_settings().macro_file));
}

void MacroRunDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kListId) return;
  // Any notification from the list may have changed the selection, so "Run" is refreshed before a
  // double click is considered.
  update(0);
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  // A double click presses "Run" itself, so both ways of running a macro take the same path. The
  // selection is tested because a double click can fall where there is no row.
  if (last_command_notification() == win::LBN_DBLCLK && list && list->selection() >= 0)
    if (DialogItem* run = findButton(kRunId)) run->activate(1, -1);
}

DialogBase* build_macro_run_dialog(win::HWND owner) { return new MacroRunDialog(owner); }
