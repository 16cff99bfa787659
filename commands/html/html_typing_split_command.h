// HtmlTypingSplitCommand: *typing-split* (430), Enter in an HTML window
// where it splits (HtmlView::enterSplitPoint).  In a table cell it
// inserts a line break (BR) instead: a cell is never split by typing.
// Elsewhere it splits the element at the split position (qv-split) and
// climbs: each inline element around the caret is split (or stepped out
// of, when the caret stands at its start or end), then its parent, up to
// and including the first block.  The caret ends at the start of the
// innermost second half.  The splits are one undo step and one change;
// the macro form is the command's own, "(*typing-split*)".
#pragma once

#include "commands/core/request_group_command.h"
#include "document/tree/doc_location.h"

class HtmlView;

class HtmlTypingSplitCommand : public RequestGroupCommand {
 public:
  HtmlTypingSplitCommand(int16_t number, HtmlView* view);
  ~HtmlTypingSplitCommand() override;

  // The split position; none (Enter types here): the cancel failure.
  void readArguments(CommandRequest& request) override;
  void doIt() override;

 private:
  bool steps();
  bool splitAndClimb();

  HtmlView* html_;
  DocLocation at_;
};
