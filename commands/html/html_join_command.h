// HtmlJoinCommand: *int-cr15* (428), a backspace at the start of a block
// in an HTML window.  It joins the block with the one before it, then
// cleans up where they met (JoinCleanupCommand): inline elements of the
// same kind that now stand side by side (a B ending the first block, a B
// starting the second) become one, and a doubled blank before the caret
// loses one blank, as HTML would show only one.  The whole is one undo
// step.
#pragma once

#include <memory>

#include "commands/edit/join_element_command.h"
#include "commands/core/request_group_command.h"

class HtmlView;

class JoinCleanupCommand : public RequestGroupCommand {
 public:
  JoinCleanupCommand(int16_t number, HtmlView* view);

  void doIt() override;

 private:
  bool joinNeighbours();
  void removeDoubledBlank();

  HtmlView* html_;
};

class HtmlJoinCommand : public JoinElementCommand {
 public:
  HtmlJoinCommand(int16_t number, HtmlView* view);
  ~HtmlJoinCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  std::unique_ptr<JoinCleanupCommand> cleanup_;
};
