// EditImageAttributesCommand: edit-image-attrs and validate-edit-image-attrs.
// From a script, edit-attributes' reading; otherwise the Image Properties
// dialog runs on a copy of the selected image (checking its accessibility
// description for validate-edit-image-attrs), and the copy's attributes
// become the new list.  The picture is refreshed as HtmlAttributeCommand
// refreshes it.
#pragma once

#include "commands/html/html_attribute_command.h"

class EditImageAttributesCommand : public HtmlAttributeCommand {
 public:
  EditImageAttributesCommand(int16_t number, HtmlView* view);
  ~EditImageAttributesCommand() override;

  void readArguments(CommandRequest& request) override;
};
