// EditInputAttributesCommand: edit-input-attrs with an argument.  From a
// script, edit-attributes' reading; otherwise the request's pointer
// argument is the Input Properties dialog, which answers the INPUT's new
// attribute list.  Refused where the selection may not be written.
#pragma once

#include "commands/elements/attribute_command.h"

class HtmlView;

class EditInputAttributesCommand : public AttributeCommand {
 public:
  EditInputAttributesCommand(int16_t number, HtmlView* view);
  ~EditInputAttributesCommand() override;

  void readArguments(CommandRequest& request) override;
};
