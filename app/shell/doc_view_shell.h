// The shell's bodies of the document window's window operations
// (views/docwindow/doc_view_shell_hooks.h): the busy section and its snapshot, the
// autosave reminder, the command states and the menu texts, the marks
// menu, activation, the question on closing, the frame and the document
// list.  The program's installer (install_doc_view_shell,
// app/program/program_installer.h) puts them in the views' table.
//
// The frame's menu is the main frame's menu bar.  Tests give their own
// menu and Save As through set_doc_view_shell_access.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/win_types.h"

class DocView;
class RulesCheckedView;
class FrameMenuBar;

struct DocViewShellAccess {
  // The frame's menu bar and the platform menu behind it (none: no menu).
  FrameMenuBar* (*menuBar)() = nullptr;
  win::HMENU (*menuHandle)() = nullptr;
  // Runs Save As on the window; true when the dialog saved it.
  bool (*runSaveAs)(DocView& window) = nullptr;
  // Whether an existing file may be written (none: the system's answer).
  bool (*fileWritable)(const char* path) = nullptr;
};
// Null entries take the main frame's menu and the `save-as` command.
void set_doc_view_shell_access(const DocViewShellAccess& access);

// The operations, for the shell's own callers.
void doc_view_busy_began(DocView& window);
void doc_view_busy_ended(DocView& window);
void doc_view_remind_to_save(DocView& window);
void doc_view_update_command_states(DocView& window);
void doc_view_setup_menu(DocView& window);
void doc_view_update_marks_menu(DocView& window);
void doc_view_activate(DocView& window);
void doc_view_deactivate(DocView& window);
bool doc_view_ask_save_changes(DocView& window, bool noCancel);
bool platform_clipboard_has_text();
// The frame and the document list: the window's frame is made, the window
// joins the application's list (none: the running one), and the main
// frame's menu item texts.
void doc_view_create_frame(DocView& window);
void doc_view_add_to_application(DocView& window, void* application);
void doc_view_set_menu_item_string(DocView& window, int16_t command, const char* text);
std::string doc_view_get_menu_item_string(DocView& window, int16_t command);
// The Bookmarks dialog while it is shown: the name it has selected (false:
// none), and a window's mark added or removed, with the name to select.
bool doc_view_bookmarks_dialog_selection(std::string* name);
void doc_view_bookmarks_dialog_update(RulesCheckedView* window, const char* name, bool added, const char* select);
// The frame's menu items: check marks, enabled states, whether one is
// there, one added after another command's item, one deleted.
void doc_view_check_menu_item(DocView& window, int16_t command, bool check);
void doc_view_enable_menu_item(DocView& window, int16_t command, bool enable);
bool doc_view_menu_has_item(DocView& window, int16_t command);
void doc_view_append_menu_item(DocView& window, int16_t besideCommand, const char* text, int16_t command);
void doc_view_delete_menu_item(DocView& window, int16_t command);
// The pane commands: show or hide the structure or context pane, switch
// the context pane between one and several lines.
void doc_view_toggle_structure_pane(RulesCheckedView* window);
void doc_view_toggle_context_pane(RulesCheckedView* window);
void doc_view_toggle_context_lines(RulesCheckedView* window);
