// The shell services the command core calls: the macro recorder, the tool
// tip, the application's script-request depth, the application context at
// the end of the command chain, the refusal beep, the status line, the
// numbered dialogs, the word-break table and the instance number.
//
// The shell fills command_shell_hooks() when it starts; tests install
// recording fakes.  Every entry may stay null: the wrappers below then
// behave as batch mode does (no recording, no tip, no beep, no dialog, the
// status text dropped) and keep the script-request depth themselves.
#pragma once

#include <cstdint>

class CommandContext;
class EditCommand;

struct CommandShellHooks {
  // Macro recorder: a done command, an undo or redo (431 or 318), whether
  // a recording is on and not suspended, and nested suspend and resume
  // (each answers whether a recording is on).
  void (*recordCommand)(EditCommand* command) = nullptr;
  void (*recordUndoRedo)(int16_t number) = nullptr;
  bool (*macroRecordingActive)() = nullptr;
  bool (*suspendMacroRecording)() = nullptr;
  bool (*resumeMacroRecording)() = nullptr;
  // Hides the tool tip before a command runs (the tip manager's private
  // message 1530).
  void (*hideToolTip)() = nullptr;
  // The application's depth of requests with script arguments being
  // dispatched: raise, lower (never below 0), read.
  void (*raiseScriptRequestDepth)() = nullptr;
  void (*lowerScriptRequestDepth)() = nullptr;
  int32_t (*scriptRequestDepth)() = nullptr;
  // The application object, the last context of the chain.
  CommandContext* (*applicationContext)() = nullptr;
  void (*beepRefusal)() = nullptr;
  void (*showStatusText)(const char* text) = nullptr;
  // Opens the registry dialog of that number (10: element attributes, 12:
  // entity list refresh).
  void (*openRegistryDialog)(int number) = nullptr;
  // Hides the registry dialog of that number when it is shown, else opens
  // it (a menu item that names a panel).
  void (*toggleRegistryDialog)(int number) = nullptr;
  // 256 entries, nonzero for a character that ends a word.
  const uint8_t* (*wordBreakTable)() = nullptr;
  // The per-process number that fills the "%d" of window-class names.
  int32_t (*instanceHandle)() = nullptr;
};

CommandShellHooks& command_shell_hooks();

void record_command(EditCommand* command);
void record_undo_redo(int16_t number);
bool macro_recording_active();
bool suspend_macro_recording();
bool resume_macro_recording();
void hide_tool_tip();
void raise_script_request_depth();
void lower_script_request_depth();
int32_t script_request_depth();
bool in_script_command();
CommandContext* application_context();
void beep_refusal();
void show_status_text(const char* text);
void open_registry_dialog(int number);
// Hides it when shown, else opens it as open_registry_dialog does.
void toggle_registry_dialog(int number);
// While one of these lives, open_registry_dialog opens nothing: the
// requests a command sends on its own behalf (a paste making room for
// itself) ask for no attributes or parameters.
class RegistryDialogsHeld {
 public:
  RegistryDialogsHeld();
  ~RegistryDialogsHeld();
  RegistryDialogsHeld(const RegistryDialogsHeld&) = delete;
  RegistryDialogsHeld& operator=(const RegistryDialogsHeld&) = delete;
};
// While one of these lives, macro recording is suspended: what a command
// does on its own behalf (its members' undo and redo, a clean-up step) is
// not recorded beside it.  Recording resumes on every way out, the
// unwinding of a raised failure too.
class MacroRecordingSuspended {
 public:
  MacroRecordingSuspended() { suspend_macro_recording(); }
  ~MacroRecordingSuspended() { resume_macro_recording(); }
  MacroRecordingSuspended(const MacroRecordingSuspended&) = delete;
  MacroRecordingSuspended& operator=(const MacroRecordingSuspended&) = delete;
};
const uint8_t* word_break_table();
// The process id unless the shell says otherwise.
int32_t app_instance_handle();
