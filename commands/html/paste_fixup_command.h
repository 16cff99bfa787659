// PasteFixupCommand: the first step of an HTML paste, which makes room for
// what is pasted where the rules would refuse it.
//
// Until the rules allow the paste (asked quietly) it tries, in order, the
// wrappers UL, OL, DL, MENU, P, LI and DIV: the first that the window may
// insert at the selection and that could hold the whole pasted content is
// inserted (insert-element), and the paste goes into it.  When none fits,
// the caret moves out of its element: before it at the start of its
// content, after it at the end, else the element is split and the caret
// goes between the halves; then the rules are asked again.  Where the
// selection's element is BODY, TD or TH there is no way out: the fix-up
// gives up, undoes what it did, and the paste is refused (a beep).  A
// selection outside BODY goes into BODY first; one inside read-only
// content refuses the paste at once.
//
// The requests it sends land in its own command group, opened without a
// count limit on the window's history: they are not recorded as macro
// text and do not count as changes (the change count is set back).  The
// group is undone and redone with the paste it serves, whose selection it
// sets to where the paste goes; undone, the window's selection is the one
// the fix-up found when it was made.
#pragma once

#include <cstdint>

#include "commands/html/fixup_group_command.h"

class CompiledRules;
class DocView;
class PasteCommand;

class PasteFixupCommand : public FixupGroupCommand {
 public:
  PasteFixupCommand(PasteCommand& paste, DocView& view);

  // A paste that cannot go anywhere beeps and is cancelled.

 private:
  bool fixUp() override;
  bool canPasteHere();
  bool canInsertHere(int element);
  // Inserts the first wrapper that fits; false when none does.
  bool insertWrapper();
  // Moves the caret out of its element (splitting it in its middle);
  // false where there is no way out.
  bool moveOut();

  PasteCommand& paste_;
  CompiledRules* rules_;
};
