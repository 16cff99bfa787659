// SelectElementCommand (select-element): selects the node the selection
// lies in, as a whole node in its parent.  The document root and a table
// part get their whole content instead; in a table part whose content the
// selection already reaches to either end, the outermost table part of the
// chain above is taken, so that a second request widens a cell's content
// to the whole table.
#pragma once

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class DocLocation;

class SelectElementCommand : public EditCommand {
 public:
  SelectElementCommand(int16_t number, RulesCheckedView* window) : EditCommand(number, window), window_(window) {}
  ~SelectElementCommand() override = default;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  bool needsBusy() override { return false; }

  // The range select-element makes of the selection.
  static DocLocation rangeFor(const DocLocation& selection);

 protected:
  RulesCheckedView* window() const { return window_; }

 private:
  RulesCheckedView* window_;
};
