// Macro recording: while a recording is on, every command that is done
// appends its script form to a list the application owns, and undo and
// redo append "(undo 1)" and "(redo 1)".  Stopping hands "(" the recorded
// texts ")" through an output string port to the script procedure
// `read-unnamed-macro`, which makes an unnamed macro of it.
//
// State, program-wide: the recording flag (on while recording) and the
// suspension counter (0 while commands are recorded, below 0 while
// suspended; set to 0 when a recording starts).  Suspension nests: each
// suspend lowers the counter and each resume raises it, never above 0.
// Commands that run commands of their own suspend around them, so that
// only the outer command is recorded.  A stop while suspended still works.
//
// The recorder's entries below go into command_shell_hooks() (by the
// program's installer), through which the command core reports done,
// undone and redone commands and asks whether recording is active.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gui/toolkit/dialog_base.h"
#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

struct Cell;
class EditCommand;
class GeneralApplication;

// One recorded command: its number and its script form.
class MacroRecordItem : public ScriptObj {
 public:
  MacroRecordItem(int16_t number, std::string text) : number_(number), text_(std::move(text)) {}

  MacroRecordItem* next() const { return next_; }
  void setNext(MacroRecordItem* item) { next_ = item; }
  int16_t commandNumber() const { return number_; }
  const std::string& text() const { return text_; }

 private:
  MacroRecordItem* next_ = nullptr;
  int16_t number_;
  std::string text_;
};

// The recorded items in order, first to last; frees them.
class MacroRecordList {
 public:
  MacroRecordList() = default;
  MacroRecordList(const MacroRecordList&) = delete;
  MacroRecordList& operator=(const MacroRecordList&) = delete;
  ~MacroRecordList() { clear(); }

  void append(int16_t number, std::string text);
  void clear();
  bool empty() const { return first_ == nullptr; }
  MacroRecordItem* first() const { return first_; }
  // Writes every item's text to the port, freeing each once written; the
  // list is then empty.
  void drainTo(Cell* port);

 private:
  MacroRecordItem* first_ = nullptr;
  MacroRecordItem* last_ = nullptr;
};

// The recording flag.
bool is_recording_macro();
void set_recording_macro(bool on);
// The suspension counter (0 unless suspended).
int32_t macro_suspension_count();

// The recorder's entries of the command core's services (the program's
// installer puts them in command_shell_hooks()): whether a recording runs
// and is not suspended; suspending and resuming it (each answers whether
// a recording is on); a done command and an undo or redo recorded.
bool macro_recorder_active();
bool macro_recorder_suspend();
bool macro_recorder_resume();
void macro_record_done_command(EditCommand* command);
void macro_record_undone_or_redone(int16_t number);
// Registers the Macros run dialog (57).
void register_macro_run_dialog();

// `record-macro` (320): stops a recording that is on, else starts one.
// Starting without a `read-unnamed-macro` procedure alerts and raises the
// silent cancel failure.
void toggle_macro_recording(GeneralApplication& application);

// The text of the `record-macro` menu item.
const char* record_macro_menu_text();
// Sets that text in the main frame's menu, when there is one.
void update_record_macro_menu_item();

// Applies `read-macro-file` to the name; false when it is not bound.
bool read_macro_file(const char* file_name);
// Start-up of the event loop: the file named by `macro_file`, when set.
void read_startup_macro_file();
// The macro toolbar buttons for the current state: `macro-start` (275)
// and `edit-macro` (95) enabled and `macro-stop` (276) disabled unless a
// recording is on, and the other way round while it is.
void show_macro_recording_buttons();

// The Macros run dialog (57): a list of macro names (100, 26 by 12, single
// selection, `run-macro` (341) on activation), "Run" (105, 341) and a
// cancel button in a column beside it, and the labels "Macro File:" (103)
// and the macro file's name (104) below.  "Run" is enabled only while a
// row is selected; closing is always allowed.  The macro script glue fills
// the list.
class MacroRunDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 100;
  static constexpr int32_t kFileLabelId = 103;
  static constexpr int32_t kFileNameId = 104;
  static constexpr int32_t kRunId = 105;

  explicit MacroRunDialog(win::HWND owner);

  // Enables "Run" for a selected row and shows the macro file's name.
  void update(int flag) override;
  bool canClose(int32_t, int32_t, int32_t) override { return true; }
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
};

DialogBase* build_macro_run_dialog(win::HWND owner);
