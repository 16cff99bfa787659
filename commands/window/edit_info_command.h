// EditInfoCommand: the base of the graphical-table property commands.  It
// remembers the selection as a node path and offsets (the nodes themselves
// may be exchanged), and each do, undo and redo re-applies the subclass's
// exchange and then brings the selection back.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"
#include "document/tree/node_path.h"

class DocNode;
class RulesCheckedView;

class EditInfoCommand : public EditCommand {
 public:
  // Remembers the selection.
  EditInfoCommand(int16_t number, RulesCheckedView* view);
  ~EditInfoCommand() override;

  // No arguments.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  // Subclasses exchange what they change, then call this: the selection
  // is set back, and the structure pane follows.
  virtual void apply();
  // Exchanges a node of the document with a replacement, which takes the
  // old node's "empty by content reference" flag (0x0400); the two
  // pointers are exchanged too, so the same call undoes itself.
  void copyNodeFlags(DocNode*& inTree, DocNode*& replacement);

  RulesCheckedView* view() const { return view_; }
  const NodeAddress& path() const { return path_; }

 private:
  RulesCheckedView* view_;
  NodeAddress path_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
};
