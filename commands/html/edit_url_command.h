// EditUrlCommand: edit-url with a URL: the URL-bearing attribute (HREF of
// A, SRC of IMG ...) of the selected element (the node a range covers
// whole, else the selection's node) set to it, or removed for an empty
// URL; an element without such an attribute keeps its list.
// Macro form: (edit-url "URL").
#pragma once

#include <string>

#include "commands/html/html_attribute_command.h"

class EditUrlCommand : public HtmlAttributeCommand {
 public:
  EditUrlCommand(int16_t number, HtmlView* view);

  // The URL is the script's text or the string argument; neither cancels
  // silently.
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 private:
  std::string value_;
};
