// ChangeOneAttrCommand: change-one-attr, and the alignment and font
// requests that change an attribute of an existing element: one attribute
// of one element set to a value, or removed when the value is empty or
// none.  Its macro form for change-one-attr names the attribute and the
// value, each escaped, (change-one-attr "ALIGN" "center"); the other
// commands record their name alone.
#pragma once

#include <optional>
#include <string>

#include "commands/html/html_attribute_command.h"

class DocNode;

class ChangeOneAttrCommand : public HtmlAttributeCommand {
 public:
  // Copies the name and the value (null: none).
  ChangeOneAttrCommand(int16_t number, HtmlView* view, const char* attribute, const char* value, DocNode* element);

  // Without an element the command is cancelled silently.
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 private:
  std::string attribute_;
  std::optional<std::string> value_;
  DocNode* element_;
};
