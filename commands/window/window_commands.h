// The commands that act on document windows rather than on a document:
//
//   ContextWindowCommand   show-context-window (389)  the context pane shown or hidden
//   ContextLinesCommand    context-window-lines (113) one or several context lines
//   StructureWindowCommand show-structure-window (403) the structure pane shown or hidden
//   BringToFrontCommand    bring-to-front (11)        the main window forward, the
//                                                     active document window focused
//   NextFileCommand        next-file (295)            the target window made active
//
// The pane commands need a document with rules (else the silent cancel
// failure).  None is undoable; none changes the document.
#pragma once

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class WindowCommand : public EditCommand {
 public:
  WindowCommand(int16_t number, RulesCheckedView* window) : EditCommand(number, window), window_(window) {}
  void readArguments(CommandRequest& request) override;

 protected:
  RulesCheckedView* window() const { return window_; }

 private:
  RulesCheckedView* window_;
};

class ContextWindowCommand : public WindowCommand {
 public:
  using WindowCommand::WindowCommand;
  void doIt() override;
  bool needsBusy() override { return false; }
};

class ContextLinesCommand : public WindowCommand {
 public:
  using WindowCommand::WindowCommand;
  void doIt() override;
  bool needsBusy() override { return false; }
};

class StructureWindowCommand : public WindowCommand {
 public:
  using WindowCommand::WindowCommand;
  void doIt() override;
  bool needsBusy() override { return false; }
};

class BringToFrontCommand : public WindowCommand {
 public:
  using WindowCommand::WindowCommand;
  void doIt() override;
};

// The target: a pointer argument (the window itself); script arguments
// naming an open document by its path, or a "text-document" or
// "kw-document" object; without either, the next document window after the
// active one.  No target, or the active window itself, is the silent cancel.
class NextFileCommand : public WindowCommand {
 public:
  using WindowCommand::WindowCommand;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void setTarget(RulesCheckedView* target) { target_ = target; }

 private:
  RulesCheckedView* target_ = nullptr;
};
