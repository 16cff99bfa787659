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

#include "platform/qt/win_types.h"
#include "views/window/key_map_set.h"

class CommandContext;
class CommandRequest;
class DocLocation;
class DocNode;
class DocView;
class DragTracker;
class EditCommand;
class InputEvent;
class PopupMenu;
class RulesCheckedView;
class ViewWindow;
struct LayoutHit;
struct SpanEnds;

// The drag trackers the editing canvas asks the editing commands for.
enum class TrackerKind {
  kSelection,       // moves the selection end with the mouse
  kLineSelect,      // the same by whole lines (a press left of a line)
  kWordSelect,      // the same by words (a double click)
  kShiftSelect,     // extends the existing selection
  kTableResize,     // drags a table column border (node: the column)
  kTableRowResize,  // drags a table row border (node: the row)
};

struct ViewShellHooks {
  // Runs the command number for the event at the head of the chain (-2:
  // typing); failures are reported and cleared by the runner.
  void (*runCommand)(InputEvent* event, int16_t command) = nullptr;
  // Offers the request to the context (none: the head of the chain).
  void (*offerRequest)(CommandContext* context, CommandRequest& request) = nullptr;
  // Ends a typing run at the head of the chain (before a drag starts);
  // without it the chain head's run ends.
  void (*endTyping)() = nullptr;
  // The application's key maps as they are now (none: no map binds a key).
  KeyMapSet (*keyMaps)() = nullptr;
  // Makes the document window the active one; the active one now (none:
  // no document is active, or none is known).
  void (*setActiveDocument)(RulesCheckedView* document) = nullptr;
  RulesCheckedView* (*activeDocument)() = nullptr;
  // An information alert of the lines (ended by null); returns when closed.
  void (*showInfoAlert)(const char* const* lines) = nullptr;
  bool (*macroRecording)() = nullptr;
  void (*beep)() = nullptr;
  // The Bookmarks dialog: the name it has selected (false: none or no
  // dialog), and the notice that a window's bookmark of that name was
  // added or removed, with the name the dialog selects afterwards.
  bool (*bookmarksDialogSelection)(std::string* name) = nullptr;
  void (*bookmarksDialogUpdate)(RulesCheckedView* window, const char* name, bool added, const char* select) = nullptr;
  // A drag tracker of the kind for the view; `node` and `coordinate` are
  // the border's node and document x or y of the table resizers (null:
  // none made).
  DragTracker* (*makeTracker)(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, DocNode* node,
                              int32_t coordinate) = nullptr;
  // Runs a capture tracker modally until it ends (the caller deletes it).
  void (*runCaptureTracker)(DragTracker* tracker) = nullptr;
  // Starts a drag of the selection out of the view; answers whether one
  // was started (none: never).
  bool (*startDragFromView)(ViewWindow* view) = nullptr;
  // A view's drawing window was made or goes (the shell registers and
  // revokes the drop target of the window).
  void (*drawWindowCreated)(ViewWindow* view, win::HWND window) = nullptr;
  void (*drawWindowDestroyed)(win::HWND window) = nullptr;
  // The document window's context menu of a location (none: no menu),
  // and the running of its entry n.
  PopupMenu* (*fillContextMenu)(DocView* window, const DocLocation& location) = nullptr;
  void (*runContextMenuEntry)(DocView* window, PopupMenu* menu, int index) = nullptr;
  // The cursor of the view for the hit under the mouse.
  void (*setCursorForMouseMove)(DocView* window, ViewWindow* view, const LayoutHit& hit, DocNode* node,
                                int32_t offset) = nullptr;

  // The window keeps the places a selection was just dragged between
  // (none: no span is kept).
  void (*keepSelectionSpan)(RulesCheckedView* window, const SpanEnds& ends) = nullptr;

  // The structure pane's trackers: the shift tracker for a double click
  // (`shift`), the plain one for any other press.  None: the views' own
  // structure trackers.
  DragTracker* (*structureTracker)(ViewWindow* view, DocView* window, bool shift) = nullptr;
  // The commands the HTML source window makes: the markup template of an
  // insert, form or font command inserted as text, the paste of dropped
  // text, and the browser preview of a command (argument: the request).
  EditCommand* (*markupTemplateCommand)(int16_t command, DocView* window) = nullptr;
  EditCommand* (*pasteStringCommand)(DocView* window) = nullptr;
  EditCommand* (*previewCommand)(int16_t command, DocView* window) = nullptr;
  // Asks for a browser program; the browsers list dialog; whether a
  // browser program is set.
  void (*chooseBrowserExecutable)() = nullptr;
  void (*showBrowsersDialog)(bool flag) = nullptr;
  bool (*browserIsSet)() = nullptr;
  // The main frame's menu item text of a command.
  void (*setMenuItemText)(int16_t command, const char* text) = nullptr;
  // On every toolbar of the main frame, enables the buttons of the listed
  // commands and disables every other button.
  void (*enableOnlyToolbarCommands)(const int16_t* commands, int count) = nullptr;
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
KeyMapSet view_key_maps();
void view_set_active_document(RulesCheckedView* document);
RulesCheckedView* view_active_document();
void view_show_info_alert(const char* const* lines);
bool view_macro_recording();
void view_beep();
// The dialog's selected name; empty without a dialog or a selection.
std::string view_bookmarks_dialog_selection();
void view_bookmarks_dialog_update(RulesCheckedView* window, const char* name, bool added, const char* select);
DragTracker* view_make_tracker(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, DocNode* node = nullptr,
                               int32_t coordinate = 0);
void view_run_capture_tracker(DragTracker* tracker);
bool view_start_drag(ViewWindow* view);
void view_keep_selection_span(RulesCheckedView* window, const SpanEnds& ends);
EditCommand* view_markup_template_command(int16_t command, DocView* window);
EditCommand* view_paste_string_command(DocView* window);
EditCommand* view_preview_command(int16_t command, DocView* window);
void view_choose_browser_executable();
void view_show_browsers_dialog(bool flag);
// False without a hook.
bool view_browser_is_set();
void view_set_menu_item_text(int16_t command, const char* text);
void view_enable_only_toolbar_commands(const int16_t* commands, int count);
void view_rebuild_window_menu();
void view_info_manager_execute(const char* service, const char* topic, const char* command);
int view_ask_three_buttons(const char* const* lines, const char* first, const char* second, const char* third);
