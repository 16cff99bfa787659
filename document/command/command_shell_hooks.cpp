/*
 * Passes what commands need from the surrounding shell through a table of optional hooks. The hook
 * is looked up at each call, so one installed later takes effect from then on. Where it is absent,
 * the function does nothing, answers false or null, or uses a local substitute such as the depth
 * counter, the word break table or the process id.
 */
#include "document/command/command_shell_hooks.h"

#include <unistd.h>

namespace {

// Used when the depth hooks are absent. Raise, lower and read choose their hook separately, so the
// three must be installed together or they would work on different counts.
int32_t local_script_depth = 0;

// Blanks, line ends and the ASCII punctuation end words; letters, digits
// and the upper half (accented letters of code page 1252) do not.
struct DefaultWordBreaks {
  uint8_t table[256] = {};
  DefaultWordBreaks() {
    // An entry of 1 ends a word. The underscore counts as a letter, so "a_b" is one word, while
    // "a-b" breaks at the hyphen. Entries from 128 up keep their initial 0.
    for (int c = 0; c < 128; ++c) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      table[c] = letter ? 0 : 1;
    }
    table[0xA0] = 1;  // no-break space
  }
};

}  // namespace

void record_command(EditCommand* command) {
  if (auto hook = command_shell_hooks().recordCommand) hook(command);
}

void record_undo_redo(int16_t number) {
  if (auto hook = command_shell_hooks().recordUndoRedo) hook(number);
}

bool macro_recording_active() {
  auto hook = command_shell_hooks().macroRecordingActive;
  return hook && hook();
}

bool suspend_macro_recording() {
  auto hook = command_shell_hooks().suspendMacroRecording;
  return hook && hook();
}

bool resume_macro_recording() {
  auto hook = command_shell_hooks().resumeMacroRecording;
  return hook && hook();
}

void hide_tool_tip() {
  if (auto hook = command_shell_hooks().hideToolTip) hook();
}

void raise_script_request_depth() {
  if (auto hook = command_shell_hooks().raiseScriptRequestDepth) return hook();
  ++local_script_depth;
}

void lower_script_request_depth() {
  if (auto hook = command_shell_hooks().lowerScriptRequestDepth) return hook();
  // A lowering without a matching raise leaves the depth at 0.
  if (local_script_depth > 0) --local_script_depth;
}

int32_t script_request_depth() {
  if (auto hook = command_shell_hooks().scriptRequestDepth) return hook();
  return local_script_depth;
}

bool in_script_command() { return script_request_depth() > 0; }

CommandContext* application_context() {
  auto hook = command_shell_hooks().applicationContext;
  return hook ? hook() : nullptr;
}

void beep_refusal() {
  if (auto hook = command_shell_hooks().beepRefusal) hook();
}

void show_status_text(const char* text) {
  // The hook gets an empty text in place of null.
  if (auto hook = command_shell_hooks().showStatusText) hook(text ? text : "");
}

namespace {

int& dialogs_held() {
  static int depth = 0;
  return depth;
}

}  // namespace

// Holders may nest: with two alive, destroying one leaves the count at 1 and the dialogs still
// held.
RegistryDialogsHeld::RegistryDialogsHeld() { ++dialogs_held(); }
RegistryDialogsHeld::~RegistryDialogsHeld() { --dialogs_held(); }

void open_registry_dialog(int number) {
  if (dialogs_held() > 0) return;
  if (auto hook = command_shell_hooks().openRegistryDialog) hook(number);
}

void toggle_registry_dialog(int number) {
  if (dialogs_held() > 0) return;
  // Without a toggle hook the request can only open the dialog.
  if (auto hook = command_shell_hooks().toggleRegistryDialog) return hook(number);
  open_registry_dialog(number);
}

const uint8_t* word_break_table() {
  if (auto hook = command_shell_hooks().wordBreakTable) return hook();
  // Built on the first call that needs it and kept afterwards, so the returned pointer stays
  // valid.
  static const DefaultWordBreaks breaks;
  return breaks.table;
}

int32_t app_instance_handle() {
  if (auto hook = command_shell_hooks().instanceHandle) return hook();
  return static_cast<int32_t>(::getpid());
}
