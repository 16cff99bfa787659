// The application's services that the window and display commands call:
// the main window and its frames, the active document window, finding a
// document by its path, the save question, closing a document window, the
// information manager, the attribute inspector and the document window's
// context and structure panes.
//
// The application fills application_hooks() when it starts; tests install
// recorders.  Every entry may stay null: the wrappers then act as a
// program without that part (no window to bring forward, no document found,
// changes need no saving, nothing to close, no pane).
#pragma once

#include <cstdint>
#include <vector>

class RulesCheckedView;

struct ApplicationHooks {
  void (*bringMainWindowForward)() = nullptr;
  // The document window takes the keyboard focus.
  void (*focusDocument)(RulesCheckedView* window) = nullptr;
  RulesCheckedView* (*activeDocument)() = nullptr;
  // Whether the window lies in the main frame without being its active
  // child, and restoring that frame.
  bool (*hiddenInMainFrame)(RulesCheckedView* window) = nullptr;
  void (*restoreFrame)(RulesCheckedView* window) = nullptr;
  void (*setActiveDocument)(RulesCheckedView* window) = nullptr;
  RulesCheckedView* (*findDocumentByPath)(const char* path) = nullptr;
  // The listed document window after the given one (cyclically) that lies
  // in the same frame; null when there is none.
  RulesCheckedView* (*nextDocument)(RulesCheckedView* after) = nullptr;
  // Every listed document window, in the application's order.
  std::vector<RulesCheckedView*> (*openDocuments)() = nullptr;
  // False: the user refused (the close is cancelled).
  bool (*askSaveChanges)(RulesCheckedView* window) = nullptr;
  void (*closeDocumentWindow)(RulesCheckedView* window) = nullptr;
  void (*notifyInfoManager)(RulesCheckedView* window, int16_t command) = nullptr;
  void (*suspendInspectorUpdates)() = nullptr;
  void (*resumeInspectorUpdates)() = nullptr;
  // The document window's panes: the context pane shown or hidden, its
  // one or several lines, the structure pane shown or hidden.
  void (*toggleContextPane)(RulesCheckedView* window) = nullptr;
  void (*toggleContextLines)(RulesCheckedView* window) = nullptr;
  void (*toggleStructurePane)(RulesCheckedView* window) = nullptr;
  // The Special Characters palette shown (made on first use) or hidden.
  void (*showSpecialCharacters)(bool show) = nullptr;
};

ApplicationHooks& application_hooks();

void app_bring_main_window_forward();
void app_focus_document(RulesCheckedView* window);
RulesCheckedView* app_active_document();
bool app_hidden_in_main_frame(RulesCheckedView* window);
void app_restore_frame(RulesCheckedView* window);
void app_set_active_document(RulesCheckedView* window);
RulesCheckedView* app_find_document_by_path(const char* path);
RulesCheckedView* app_next_document(RulesCheckedView* after);
std::vector<RulesCheckedView*> app_open_documents();
bool app_ask_save_changes(RulesCheckedView* window);
void app_close_document_window(RulesCheckedView* window);
void app_notify_info_manager(RulesCheckedView* window, int16_t command);
void app_suspend_inspector_updates();
void app_resume_inspector_updates();
void app_toggle_context_pane(RulesCheckedView* window);
void app_toggle_context_lines(RulesCheckedView* window);
void app_toggle_structure_pane(RulesCheckedView* window);
