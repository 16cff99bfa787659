// The services of the command and shell layers that the views call: running
// a command number, offering a request to a context, the key maps, making a
// document window the active one, the information alert, the macro-recording
// state and the beep.
//
// The views sit below the commands and the shell, so they own this table;
// those layers fill it when they start, and tests install recorders.  Every
// entry may stay null: the wrappers then fall back on what the lower layers
// offer (the toolkit's run_command, dispatch_command along the chain, the
// command core's macro-recording state, the platform's beep) or do nothing
// (no key map binds anything, no alert is shown, no document is made
// active).
#pragma once

#include <cstdint>
#include <string>

class CommandContext;
class CommandRequest;
class InputEvent;
class RulesCheckedView;

struct ViewShellHooks {
  // Runs the command number for the event at the head of the chain (-2:
  // typing); failures are reported and cleared by the runner.
  void (*runCommand)(InputEvent* event, int16_t command) = nullptr;
  // Offers the request to the context (none: the head of the chain).
  void (*offerRequest)(CommandContext* context, CommandRequest& request) = nullptr;
  // Ends a typing run at the head of the chain (before a drag starts).
  void (*endTyping)() = nullptr;
  // The command bound to the event by one key map (0: none).  The maps are
  // opaque here; the shell owns them.
  int16_t (*lookupKey)(void* keyMap, InputEvent* event) = nullptr;
  // The application's macro, installed and default key maps (none each).
  void* (*macroKeyMap)() = nullptr;
  void* (*installedKeyMaps)() = nullptr;
  void* (*defaultKeyMap)() = nullptr;
  // Makes the document window the active one.
  void (*setActiveDocument)(RulesCheckedView* document) = nullptr;
  // An information alert of the lines (ended by null); returns when closed.
  void (*showInfoAlert)(const char* const* lines) = nullptr;
  bool (*macroRecording)() = nullptr;
  void (*beep)() = nullptr;
  // The Bookmarks dialog: the name it has selected (false: none or no
  // dialog), and the notice that a window's bookmark of that name was
  // added or removed, with the name the dialog selects afterwards.
  bool (*bookmarksDialogSelection)(std::string* name) = nullptr;
  void (*bookmarksDialogUpdate)(RulesCheckedView* window, const char* name, bool added, const char* select) = nullptr;
  // The application rebuilds its Window menu (a title changed).
  void (*rebuildWindowMenu)() = nullptr;
  // Sends the command text to the information manager's service and
  // topic; nothing when no conversation can be opened.
  void (*infoManagerExecute)(const char* service, const char* topic, const char* command) = nullptr;
  // A three-button question: 1, 2 or 3 for the button chosen (none: 3).
  int (*askThreeButtons)(const char* const* lines, const char* first, const char* second, const char* third) = nullptr;
};

ViewShellHooks& view_shell_hooks();

void view_run_command(InputEvent* event, int16_t command);
void view_offer_request(CommandContext* context, CommandRequest& request);
void view_end_typing();
int16_t view_lookup_key(void* keyMap, InputEvent* event);
void* view_macro_key_map();
void* view_installed_key_maps();
void* view_default_key_map();
void view_set_active_document(RulesCheckedView* document);
void view_show_info_alert(const char* const* lines);
bool view_macro_recording();
void view_beep();
// The dialog's selected name; empty without a dialog or a selection.
std::string view_bookmarks_dialog_selection();
void view_bookmarks_dialog_update(RulesCheckedView* window, const char* name, bool added, const char* select);
void view_rebuild_window_menu();
void view_info_manager_execute(const char* service, const char* topic, const char* command);
int view_ask_three_buttons(const char* const* lines, const char* first, const char* second, const char* third);
