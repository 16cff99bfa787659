// VisibilityCommand: hide-element and show-element hide or show the
// selection's element (which must be shown, or hidden, now); show-comments
// and show-marked-sections hide or show every comment or every ignored
// marked section of the window, as the request's boolean argument says
// (true: hide).  Each run inverts the flag, so undo and redo switch back
// and forth; undo also gives back the selection the command started from.
#pragma once

#include <cstdint>
#include <memory>

#include "document/command/edit_command.h"

class DocLocation;
class DocNode;
class DocView;

class VisibilityCommand : public EditCommand {
 public:

  // Notes the window's selection.
  VisibilityCommand(int16_t number, DocView* view);
  ~VisibilityCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  bool hides() const { return hide_; }

 private:
  void apply();

  DocView* view_;
  std::unique_ptr<DocLocation> place_;  // the element in its parent
  int elementId_ = -1;
  bool hide_ = false;
  DocNode* selectedNode_ = nullptr;
  uint32_t selectedStart_ = 0;
  uint32_t selectedEnd_ = 0;
};
