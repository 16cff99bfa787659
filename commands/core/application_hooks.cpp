/*
 * Forwards calls to function pointers in the table from application_hooks(), read again at each
 * call, so a hook installed later takes effect without further setup. Wrappers that take a window
 * drop the call when it is null, except app_next_document and app_ask_save_changes, which pass it
 * on.
 */
#include "commands/core/application_hooks.h"

void app_bring_main_window_forward() {
  if (auto f = application_hooks().bringMainWindowForward) f();
}

void app_focus_document(RulesCheckedView* window) {
  if (auto f = application_hooks().focusDocument; f && window) f(window);
}

RulesCheckedView* app_active_document() {
  auto f = application_hooks().activeDocument;
  return f ? f() : nullptr;
}

bool app_hidden_in_main_frame(RulesCheckedView* window) {
  auto f = application_hooks().hiddenInMainFrame;
  return f && window && f(window);
}

void app_restore_frame(RulesCheckedView* window) {
  if (auto f = application_hooks().restoreFrame; f && window) f(window);
}

void app_set_active_document(RulesCheckedView* window) {
  if (auto f = application_hooks().setActiveDocument; f && window) f(window);
}

// A null path finds nothing without reaching the hook; an empty path is still handed to it.
RulesCheckedView* app_find_document_by_path(const char* path) {
  auto f = application_hooks().findDocumentByPath;
  return f && path ? f(path) : nullptr;
}

// A null `after` goes to the hook as it is, so the hook must be ready for it.
RulesCheckedView* app_next_document(RulesCheckedView* after) {
  return application_hooks().nextDocument ? application_hooks().nextDocument(after) : nullptr;
}

// The list is returned by value and is empty without a hook, so callers can loop over it without a
// test.
std::vector<RulesCheckedView*> app_open_documents() {
  auto f = application_hooks().openDocuments;
  return f ? f() : std::vector<RulesCheckedView*>();
}

// Only an installed hook can answer false. With nobody to ask, !f is true and the close goes on.
bool app_ask_save_changes(RulesCheckedView* window) {
  auto f = application_hooks().askSaveChanges;
  return !f || f(window);
}

void app_close_document_window(RulesCheckedView* window) {
  if (auto f = application_hooks().closeDocumentWindow; f && window) f(window);
}

void app_notify_info_manager(RulesCheckedView* window, int16_t command) {
  if (auto f = application_hooks().notifyInfoManager; f && window) f(window, command);
}

void app_suspend_inspector_updates() {
  if (auto f = application_hooks().suspendInspectorUpdates) f();
}

void app_resume_inspector_updates() {
  if (auto f = application_hooks().resumeInspectorUpdates) f();
}

void app_toggle_context_pane(RulesCheckedView* window) {
  if (auto f = application_hooks().toggleContextPane; f && window) f(window);
}

void app_toggle_context_lines(RulesCheckedView* window) {
  if (auto f = application_hooks().toggleContextLines; f && window) f(window);
}

void app_toggle_structure_pane(RulesCheckedView* window) {
  if (auto f = application_hooks().toggleStructurePane; f && window) f(window);
}
