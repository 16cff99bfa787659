// The move command of the HTML window: move-from (282), a drag inside the
// page.  HtmlMoveCommand is the general move (MoveFromCommand) that first
// widens the selection to whole inline elements (all of a B's text moves
// the B) and, where the document has rules, prepares the destination
// through a MoveFixupCommand so that the rules allow the move: it climbs
// out of elements (splitting one in its middle), inserts a list of the
// moved items' kind or a P, LI or DIV container, and puts the phrase
// elements that surrounded the source (B, I, ...) around the destination
// again.  The preparation and the move are one undo step and one change.
//
// Refusals are silent: a read-only source or destination, a destination
// touching the source, a page without BODY, a destination that cannot be
// prepared (what the preparation did is undone first).
#pragma once

#include <memory>

#include "commands/html/fixup_group_command.h"
#include "commands/edit/move_from_command.h"

class HtmlView;
class MoveFixupCommand;

class HtmlMoveCommand : public MoveFromCommand {
 public:
  HtmlMoveCommand(int16_t number, HtmlView* view);
  ~HtmlMoveCommand() override;

  void readArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  DocLocation* source() const { return movedRange(); }
  DocLocation* target() const { return destination(); }

 private:
  void widen();

  HtmlView* html_;
  std::unique_ptr<MoveFixupCommand> fixup_;
};

class MoveFixupCommand : public FixupGroupCommand {
 public:
  MoveFixupCommand(HtmlMoveCommand& move, HtmlView& view);

 protected:
  bool fixUp() override;
  // Every refusal of the move is silent.
  void gaveUp() override;

 private:
  bool prepare(DocLocation& source);
  bool intoBody(const DocLocation& source);
  bool insertListOf(const DocLocation& source);
  bool insertContainer(const DocLocation& source);
  bool fitsHypothetically(int element, const DocLocation& source);
  bool climb();
  void phraseContext(const DocLocation& source);
  bool allowed(const DocLocation& source);

  HtmlMoveCommand& move_;
  HtmlView& html_;
};
