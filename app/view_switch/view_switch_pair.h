// The pair of commands that switches between a document's structured
// window and its markup window.
//
// A view switch leaves the window it came from hidden: out of the
// application's document list, without frame or views, but with its
// document and undo history intact.  Two undoable commands keep the two
// histories in step: the first half (ViewSwitchUndoCommand) lives in the
// history of the window switched to, its partner (ViewSwitchPartner) in the
// history of the window left.  Undo of the first half switches back and
// undoes the partner there; redo of the partner redoes the first half in
// the other window, which switches forward again.  Neither changes a
// document.
//
// Ownership: both halves share one ViewSwitchWindows record.  The hidden
// window can only be reached through the pair, so once either half is
// released the hidden window goes, exactly once: at once when no half is
// running, else when the last running half returns.  Deleting the hidden
// window releases the half its history holds; that release finds the pair
// over and does nothing more.
#pragma once

#include <cstdint>
#include <memory>

#include "document/command/edit_command.h"

class DocView;
class ViewSwitchPartner;

// Shows `show` in a new frame (its title, formats and list entry back) and
// hides `hide`: out of the document list and the recent slots, its frame
// and views deleted.  `show` opens where `hide`'s frame stood.
void switch_document_windows(DocView* show, DocView* hide);

// What the two halves of one pair share.
struct ViewSwitchWindows {
  DocView* shown = nullptr;
  DocView* hidden = nullptr;
  int running = 0;     // halves inside doIt, undo or redo
  bool over = false;   // a half was released: the hidden window goes
};

class ViewSwitchUndoCommand : public EditCommand {
 public:
  // Context: the window switched to (`show`); `hide` is the one left.
  ViewSwitchUndoCommand(int16_t number, DocView* show, DocView* hide);
  ~ViewSwitchUndoCommand() override;

  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;

  const std::shared_ptr<ViewSwitchWindows>& windows() const { return windows_; }
  ViewSwitchPartner* partner() const { return partner_; }

 private:
  std::shared_ptr<ViewSwitchWindows> windows_;
  ViewSwitchPartner* partner_ = nullptr;
};

class ViewSwitchPartner : public EditCommand {
 public:
  // Context: the window left.
  ViewSwitchPartner(int16_t number, DocView* left, ViewSwitchUndoCommand* first);
  ~ViewSwitchPartner() override;

  void redo() override;
  void release() override;

 private:
  std::shared_ptr<ViewSwitchWindows> windows_;
  DocView* switchedTo_;
};

// The next document frame opens where the window's frame stands.
void open_next_frame_in_place_of(DocView* window);

// Makes the pair for a switch from `oldWindow` to `newWindow`, runs the
// first half's doIt (which switches) and adds it to the new window's undo
// history.
void run_paired_command(int16_t number, DocView* oldWindow, DocView* newWindow);
