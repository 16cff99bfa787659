// FixupGroupCommand: the base of the commands that prepare the place an
// HTML paste or move goes to by sending requests of their own (inserting
// a wrapper, splitting an element).
//
// Running it opens a command group without a count limit on the window's
// history, suspends macro recording and runs fixUp() inside the window's
// update bracket, busy, with redrawing held; every request fixUp() sends
// becomes a member of the group.  The document's change count is set back
// afterwards: the group's requests are not changes of their own.  When
// fixUp() gives up (false) or fails, the members done so far are undone
// and the window's selection is the one found when the command was made;
// a failure then passes on, giving up calls gaveUp().  Undo undoes the
// members (newest first) and selects that selection again; redo redoes
// them.
#pragma once

#include <cstdint>
#include <functional>

#include "document/command/command_group.h"
#include "document/tree/doc_location.h"

class DocNode;
class DocView;

class FixupGroupCommand : public CommandGroup {
 public:
  FixupGroupCommand(int16_t number, DocView& view);

  void doIt() override;
  void undo() override;
  void redo() override;

 protected:
  // The preparation; false when it gives up.
  virtual bool fixUp() = 0;
  // What giving up answers: a beep and the cancel failure by default.
  virtual void gaveUp();
  // Sends a request to the window; true when it was carried out.
  bool send(int16_t number, const char* text);
  // A selection outside `body` goes to its content's start or end, whichever
  // is nearer in document order; false without a BODY in the document.
  bool goIntoBody(DocNode* body);
  // Moves the caret one level out of `node`, the element it is in: before
  // it at the start of its content, after it at the end, between its two
  // halves (a split) in the middle.  False when `node` has no parent or the
  // split fails.
  bool stepOutOf(DocNode* node);

  DocView& view_;
  DocLocation created_;

 private:
  bool runMembers(const std::function<void()>& members, bool reselect);
};
