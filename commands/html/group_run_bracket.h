// GroupRunBracket: what a command that works by sub-requests holds while
// they run: a nested command group without size limit on the window's
// undo history, macro recording suspended, a document update, a busy
// state and a redraw hold.  Each part ends once on every path (close, or
// the destructor).  Closing hands the group's history to the command,
// which cuts it off from the window's history: undoing or deleting it
// never reaches past the group.  The window's change count comes back to
// what it was: the command counts its one change when it enters the
// history.
#pragma once

#include <climits>
#include <cstdint>

#include "document/command/command_group.h"
#include "document/command/command_shell_hooks.h"
#include "views/docwindow/doc_view.h"

class GroupRunBracket {
 public:
  GroupRunBracket(DocView& view, CommandGroup& owner) : view_(view), owner_(owner), changes_(view.changeCount()) {
    view_.beginCommandGroup(INT32_MAX);
    grouping_ = true;
    suspend_macro_recording();
    view_.beginUpdate();
    view_.beginBusy();
    view_.holdRedraw();
  }
  void close() {
    if (!grouping_) return;
    grouping_ = false;
    view_.releaseRedraw(false);
    view_.endBusy();
    view_.endUpdate(true);
    owner_.setHistory(view_.endCommandGroup(true));
    view_.setChangeCount(changes_);
    resume_macro_recording();
  }
  ~GroupRunBracket() { close(); }
  GroupRunBracket(const GroupRunBracket&) = delete;
  GroupRunBracket& operator=(const GroupRunBracket&) = delete;

 private:
  DocView& view_;
  CommandGroup& owner_;
  int32_t changes_;
  bool grouping_ = false;
};
