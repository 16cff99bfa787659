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
#include "libnvlocal/catch_frame.h"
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

// Runs an undo or redo of a bracketed command's group with the window's
// redraw held, released with or without a redraw; the failure it raised,
// detached so the caller settles the window before raising it, or null.
template <typename Replay>
AppFail* replay_with_redraw_held(DocView& view, bool redraw_on_release, Replay replay) {
  view.holdRedraw();
  AppFail* failed = nullptr;
  catch_frame(replay, [&] { failed = detach_pending_failure(); });
  view.releaseRedraw(redraw_on_release);
  return failed;
}
