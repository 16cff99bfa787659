// RemovePhraseCommand: a phrase command (insert-bold ...) whose selection
// lies inside that phrase element already takes the formatting off the
// selection.
//
// X is the highest element named like the phrase at or above the
// selection's node, P its parent.  The command's range is P as a node of
// its parent; the fragment is a copy of P, rebuilt so that the selected
// part leaves the phrase: other phrase elements between the selection and
// X go, and at every level from the selection's node up to X the parts
// before and after the selection get a new phrase element of their own
// (with X's attributes); then X goes.  One exchange of the range and the
// fragment serves do, undo and redo; each time the two paths change
// places and the one now "before" gives the window's selection in what
// the range holds.
#pragma once

#include <string>

#include "commands/core/element_command.h"
#include "document/tree/relative_node_path.h"

class RemovePhraseCommand : public ElementCommand {
 public:
  RemovePhraseCommand(int16_t number, RulesCheckedView* view);

  // The rebuild happens while reading: no element name, or no such
  // element at or above the selection, cancels silently.
  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override { return 2; }
  void swapFragment() override;

  const std::string& elementName() const { return name_; }

 private:
  void rebuildInFragment(int element);

  RelativeNodePath before_;
  RelativeNodePath after_;
  std::string name_;
};
