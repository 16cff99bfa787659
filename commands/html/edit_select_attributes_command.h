// EditSelectAttributesCommand: edit-select-attrs.  The SELECT at or above
// the selection is replaced by the one the List Properties dialog (the
// request's pointer argument) builds, through the paste exchange: the old
// SELECT goes into the command's fragment and the new one takes its place.
#pragma once

#include "commands/clipboard/paste_command.h"

class HtmlView;

class EditSelectAttributesCommand : public PasteCommand {
 public:
  EditSelectAttributesCommand(int16_t number, HtmlView* view);
  ~EditSelectAttributesCommand() override;

  // Replaces the paste reading; makes no rules test.
  void readArguments(CommandRequest& request) override;

 private:
  HtmlView* htmlView_;
};
