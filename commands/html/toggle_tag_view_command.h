// ToggleTagViewCommand (show-tag-view 405, show-wysiwyg-view 408): switches
// the HTML window between its tags view and its WYSIWYG view.
//
// The switch runs inside an update bracket, the window's busy section and a
// redraw hold: SCRIPT elements shown in the tags view and hidden in the
// WYSIWYG view, the APPLET and EMBED boxes rebuilt (icons in the tags view,
// live objects otherwise), the tags-view flag set and the display brought
// in line with it, then everything laid out again.  The byte that says
// which view the next run switches to is inverted after each switch, so
// undo switches back and redo switches again.  Undoable, but it counts no
// change of the document.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"

class RulesCheckedView;

class ToggleTagViewCommand : public EditCommand {
 public:
  ToggleTagViewCommand(int16_t number, RulesCheckedView* window);
  ~ToggleTagViewCommand() override = default;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void toggle();

  RulesCheckedView* window_;
  uint8_t tags_ = 1;
};
