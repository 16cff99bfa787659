// InsertOrSurroundCommand: insert-element, surround and the element and
// link commands built on them: wraps the selection (or inserts at a caret)
// an element named by the request.  Its macro form names the element:
// "(surround \"B\")".
#pragma once

#include <string>

#include "commands/elements/surround_command.h"

class InsertOrSurroundCommand : public SurroundCommand {
 public:
  InsertOrSurroundCommand(int16_t number, RulesCheckedView* view);

  // The element name from the script cursor, a string argument or the
  // name of the object argument; an unknown name is the cancel failure.
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  // Done: unless a script request is in progress, asks for the attributes
  // an inserted element needs (the element attributes dialog, 10).
  void doIt() override;
  std::string makeMacroString() override;
  virtual bool wantsAttributes();

  const std::string& elementName() const { return name_; }
  int element() const { return element_; }

 private:
  std::string name_;
  int element_ = -1;
  bool scriptRequest_ = false;
};
