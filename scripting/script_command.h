// ScriptCommand: an undoable command whose work is a script method, the
// native object of the class `command` (module "SLCmdObj").
//
// On a document, `do-it` runs inside a nested command group of the
// document's history, which the command takes over when it ends: what the
// script did is undone and redone as one step and counts as one change.
// A refusal (`do-it` answering #f) or a failure inside it undoes what was
// done, puts the selection back, sends `command-failed-hook` and ends in
// the silent cancel failure.  Undo and redo run the members with command
// dispatch suspended, between the pre and post hooks.
//
// Lifetime: a collector root while it lives (its twin stays valid); the
// history that owns it releases it (`commit` is sent then), which deletes
// it and turns the twin into a deleted instance.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/command_group.h"
#include "document/tree/node_path.h"
#include "libpsi/module.h"
#include "scripting/watched_window.h"

class DocView;

class ScriptCommand : public CommandGroup {
  DECLARESCRIPTOBJ("command")
 public:
  ScriptCommand(int16_t number, DocView* view);
  ScriptCommand(const ScriptCommand&) = delete;
  ScriptCommand& operator=(const ScriptCommand&) = delete;
  ~ScriptCommand() override;

  const char* describe() override;
  void readArguments(CommandRequest&) override {}
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;
  bool needsBusy() override { return needsBusy_; }

  DocView* view() const { return view_; }
  // The window while it is still the open window the command was made for.
  DocView* liveView() const { return window_.live(); }
  void setView(DocView* view);
  void setNeedsBusy(bool on) { needsBusy_ = on; }

 private:
  struct Selection {
    NodeAddress node;
    uint32_t start = 0;
    uint32_t end = 0;
  };
  Selection currentSelection() const;
  void restoreSelection(const Selection& selection);
  // Undoes the members after a refusal, newest first.
  void undoMembers();
  void replay(bool redoing);

  DocView* view_;
  WatchedWindow window_;
  bool needsBusy_ = true;
  int32_t changesBefore_ = 0;
  Selection before_;
  Selection after_;
};

extern const ModuleDescriptor command_module;
