/*
 * Passes each request of the views on to the layer above through a table of function pointers, and
 * decides what happens when an entry is null. Running commands, offering requests, ending typing,
 * the recording state and the beep then go to a lower layer; the others do nothing or return a
 * neutral answer. The table is read anew on each call, so an entry set or cleared later counts
 * from the next call on. A set hook replaces the fallback and does not add to it.
 */
#include "views/window/view_shell_hooks.h"

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "gui/toolkit/run_command.h"
#include "platform/qt/input.h"

void view_run_command(InputEvent* event, int16_t command) {
  if (auto* run = view_shell_hooks().runCommand) return run(event, command);
  run_command(event, command);
}

void view_offer_request(CommandContext* context, CommandRequest& request) {
  if (auto* offer = view_shell_hooks().offerRequest) return offer(context, request);
  // A request without a context starts at the dispatcher's own context. A set hook gets the null
  // as it is and must choose for itself.
  dispatch_command(context ? context : dispatcher_context(), request);
}

void view_end_typing() {
  if (auto* end = view_shell_hooks().endTyping) return end();
  // A press ends the run before its hit is taken: positions found while
  // the run's marks still stand would be off by them once it ends.
  if (CommandContext* head = CommandContext::chainHead()) head->endTyping();
}

KeyMapSet view_key_maps() {
  auto* get = view_shell_hooks().keyMaps;
  // Without a hook the set is empty, so commandForEvent still has the view's own maps to search.
  return get ? get() : KeyMapSet{};
}

void view_set_active_document(RulesCheckedView* document) {
  if (auto* set = view_shell_hooks().setActiveDocument) set(document);
}

RulesCheckedView* view_active_document() {
  auto* get = view_shell_hooks().activeDocument;
  return get ? get() : nullptr;
}

void view_show_info_alert(const char* const* lines) {
  if (auto* show = view_shell_hooks().showInfoAlert) show(lines);
}

bool view_macro_recording() {
  // The hook's answer is final: a false is not checked against the command core's own state.
  if (auto* recording = view_shell_hooks().macroRecording) return recording();
  return macro_recording_active();
}

void view_beep() {
  if (auto* beep = view_shell_hooks().beep) return beep();
  win::message_beep(0);
}

std::string view_bookmarks_dialog_selection() {
  std::string name;
  // The name counts only when the hook answers true; whatever it wrote before answering false is
  // dropped.
  if (auto f = view_shell_hooks().bookmarksDialogSelection; f && f(&name)) return name;
  return {};
}

void view_bookmarks_dialog_update(RulesCheckedView* window, const char* name, bool added, const char* select) {
  if (auto f = view_shell_hooks().bookmarksDialogUpdate) f(window, name, added, select);
}

DragTracker* view_make_tracker(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, DocNode* node,
                               int32_t coordinate) {
  auto make = view_shell_hooks().makeTracker;
  // A null tracker is a normal answer: mouseLoop takes it as a press that starts no drag.
  return make ? make(kind, view, window, node, coordinate) : nullptr;
}

void view_run_capture_tracker(DragTracker* tracker) {
  // The tracker stays the caller's to delete, whether or not it ran. A null one never reaches the
  // hook.
  if (auto run = view_shell_hooks().runCaptureTracker; run && tracker) run(tracker);
}

bool view_start_drag(ViewWindow* view) {
  auto start = view_shell_hooks().startDragFromView;
  // False tells the caller that no drag was started, also when there is no hook to start one.
  return start && start(view);
}

void view_keep_selection_span(RulesCheckedView* window, const SpanEnds& ends) {
  if (auto* keep = view_shell_hooks().keepSelectionSpan) keep(window, ends);
}

EditCommand* view_markup_template_command(int16_t command, DocView* window) {
  auto* make = view_shell_hooks().markupTemplateCommand;
  // Null means that there is no command to run, so callers must check the result before using it;
  // the two makers below answer alike.
  return make ? make(command, window) : nullptr;
}

EditCommand* view_paste_string_command(DocView* window) {
  auto* make = view_shell_hooks().pasteStringCommand;
  return make ? make(window) : nullptr;
}

EditCommand* view_preview_command(int16_t command, DocView* window) {
  auto* make = view_shell_hooks().previewCommand;
  return make ? make(command, window) : nullptr;
}

void view_choose_browser_executable() {
  if (auto* choose = view_shell_hooks().chooseBrowserExecutable) choose();
}

void view_show_browsers_dialog(bool flag) {
  if (auto* show = view_shell_hooks().showBrowsersDialog) show(flag);
}

bool view_browser_is_set() {
  auto* is = view_shell_hooks().browserIsSet;
  return is && is();
}

void view_set_menu_item_text(int16_t command, const char* text) {
  if (auto* set = view_shell_hooks().setMenuItemText) set(command, text);
}

void view_enable_only_toolbar_commands(const int16_t* commands, int count) {
  if (auto* enable = view_shell_hooks().enableOnlyToolbarCommands) enable(commands, count);
}

void view_rebuild_window_menu() {
  if (auto f = view_shell_hooks().rebuildWindowMenu) f();
}

void view_info_manager_execute(const char* service, const char* topic, const char* command) {
  if (auto f = view_shell_hooks().infoManagerExecute) f(service, topic, command);
}

int view_ask_three_buttons(const char* const* lines, const char* first, const char* second, const char* third) {
  if (auto f = view_shell_hooks().askThreeButtons) return f(lines, first, second, third);
  // The same answer as a click on the third button, so callers must put there the choice that is
  // acceptable without asking anyone.
  return 3;
}
