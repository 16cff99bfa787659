/*
 * Keeps menu items as per-command text, gray and check records, and lets the shell's own menu code
 * work on them in place of a frame's menu. SessionMenu swaps the menu entries into the global hook
 * table, points the shell's access at its bar, and puts the saved hooks back when it ends.
 */
#include "tools/editcmd/session_menu.h"

#include "app/shell/doc_view_shell.h"
#include "app/program/program_installer.h"
#include "h/command_names.h"
#include "h/command_numbers.h"

namespace {
// The access lambda captures nothing, so it reaches the bar through this pointer.
RecordingMenuBar* g_bar = nullptr;
}

RecordingMenuBar::RecordingMenuBar() { absent_.insert(cmd::kInsertPdo); }

void RecordingMenuBar::setItemText(int command, const char* text) {
  texts_[command] = text ? text : "";
  // As the platform's menus: a new text takes the check mark off.
  checked_.erase(command);
}

std::string RecordingMenuBar::itemText(int command) const {
  auto found = texts_.find(command);
  return found == texts_.end() ? std::string() : found->second;
}

void RecordingMenuBar::insertItemAfter(int command, const char* label, int newCommand) {
  // Without the anchor item nothing is inserted, and newCommand stays absent if it was.
  if (!hasItem(command)) return;
  absent_.erase(newCommand);
  setItemText(newCommand, label);
  grayed_.erase(newCommand);
}

void RecordingMenuBar::appendItemTo(int command, const char* label, int newCommand) {
  // No item order is kept, so appending and inserting after come to the same.
  insertItemAfter(command, label, newCommand);
}

void RecordingMenuBar::deleteItem(int command) {
  // The records go too, so an item added again starts enabled and unchecked.
  absent_.insert(command);
  texts_.erase(command);
  grayed_.erase(command);
  checked_.erase(command);
}

std::string RecordingMenuBar::describe(int command) const {
  if (!hasItem(command)) return "absent";
  // A command with no record counts as unchecked and enabled; one with text Copy, checked and
  // disabled, gives "Copy" checked grayed.
  auto checked = checked_.find(command);
  auto grayed = grayed_.find(command);
  std::string out(1, '"');  // appended: GCC 12 -O3 warns falsely on a literal + string
  out += itemText(command);
  out += '"';
  if (checked != checked_.end() && checked->second) out += " checked";
  out += grayed != grayed_.end() && grayed->second ? " grayed" : " enabled";
  return out;
}

SessionMenu::SessionMenu() : saved_(doc_view_shell_hooks()) {
  // The shell's menu entries only: the session has no frame, application
  // or event loop for the others.
  install_doc_view_shell();
  // A copy, because `hooks` below refers to the same global table and the next assignment
  // overwrites it with the saved entries.
  DocViewShellHooks shell = doc_view_shell_hooks();
  DocViewShellHooks& hooks = doc_view_shell_hooks();
  hooks = saved_;
  hooks.updateCommandStates = shell.updateCommandStates;
  hooks.setupMenu = shell.setupMenu;
  hooks.setMenuItemString = shell.setMenuItemString;
  hooks.getMenuItemString = shell.getMenuItemString;
  hooks.checkMenuItem = shell.checkMenuItem;
  hooks.enableMenuItem = shell.enableMenuItem;
  hooks.menuHasItem = shell.menuHasItem;
  hooks.appendMenuItem = shell.appendMenuItem;
  hooks.deleteMenuItem = shell.deleteMenuItem;
  g_bar = &bar_;
  DocViewShellAccess access;
  access.menuBar = []() -> FrameMenuBar* { return g_bar; };
  set_doc_view_shell_access(access);
}

SessionMenu::~SessionMenu() {
  // The access is withdrawn before the pointer is cleared, and both before bar_ is destroyed.
  set_doc_view_shell_access(DocViewShellAccess());
  doc_view_shell_hooks() = saved_;
  g_bar = nullptr;
}

std::string SessionMenu::pressedButtons() const {
  std::string out;
  for (const auto& [command, state] : buttons_.commands()) {
    if (state != kButtonPressed) continue;
    const char* name = command_name(command);
    // A command without a name is printed as its number.
    out += std::string(out.empty() ? "" : " ") + (name ? name : std::to_string(command));
  }
  for (const auto& [name, state] : buttons_.names())
    if (state == kButtonPressed) out += (out.empty() ? "" : " ") + name;
  return out;
}
