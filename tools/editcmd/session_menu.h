// The frame's menu and toolbar buttons of an editcmd session: the shell's
// command states and menu set-up run over a recording menu bar, and the
// windows' pressed buttons go to recording toolbar buttons, so that the
// script lines `state`, `menu-item` and `buttons` print what a person
// would see.
#pragma once

#include <map>
#include <set>
#include <string>

#include "gui/toolkit/toolbar_window.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/window/toolbar_button_states.h"

// Holds an item for every command except the offer item (`insert-pdo`),
// which the product's menus hold only while a window adds it.
class RecordingMenuBar : public FrameMenuBar {
 public:
  RecordingMenuBar();
  void setItemText(int command, const char* text) override;
  std::string itemText(int command) const override;
  void enableItem(int command, bool disable) override { grayed_[command] = disable; }
  void checkItem(int command, bool check) override { checked_[command] = check; }
  void insertItemAfter(int command, const char* label, int newCommand) override;
  void appendItemTo(int command, const char* label, int newCommand) override;
  void deleteItem(int command) override;
  bool hasItem(int command) const override { return !absent_.contains(command); }
  // `"TEXT" [checked] enabled|grayed`, or `absent`.
  std::string describe(int command) const;

 private:
  std::map<int, std::string> texts_;
  std::map<int, bool> grayed_;
  std::map<int, bool> checked_;
  std::set<int> absent_;
};

// Installs the shell's command states and menu set-up over the recording
// bar and the recording buttons for its lifetime.
class SessionMenu {
 public:
  SessionMenu();
  ~SessionMenu();
  SessionMenu(const SessionMenu&) = delete;
  SessionMenu& operator=(const SessionMenu&) = delete;

  const RecordingMenuBar& bar() const { return bar_; }
  // The pressed buttons: commands by name in number order, then names.
  std::string pressedButtons() const;

 private:
  RecordingMenuBar bar_;
  ScopedRecordingToolbarButtons buttons_;
  DocViewShellHooks saved_;
};
