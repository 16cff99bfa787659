// global-properties (150): the page margins and the widow and orphan line
// counts of the display options; affix-properties (83): a style's prefix
// and suffix texts.  Both are undoable (global-properties not while a
// styles file is being loaded) and count one modification of the options
// when done or redone.
//
// SetGlobalPropertiesCommand holds the four values (left margin, right
// margin, widow lines, orphan lines); doing, undoing and redoing exchange
// them with the options' global properties, so the command always holds
// the other side.  A script list changes only the values it names; the
// Global margins dialog (21) gives both margins by control id (101 left,
// 102 right).  Both margins must be above 0 and at most 4000 pixels, the
// right one greater than the left.
//
// SetAffixesCommand holds the style and an affix record id (none for no
// affixes): doing, undoing and redoing exchange it with the style's.
// Releasing the command deletes the record it holds, which after do is the
// style's former affixes.  From a script: style name, prefix, suffix;
// from the Affixes dialog (23): the style it shows, prefix 101, suffix
// 102.  Empty texts count as none.
#pragma once

#include "document/command/edit_command.h"
#include "styles/property_list.h"

class DisplayOptions;
class DocView;

class SetGlobalPropertiesCommand : public EditCommand {
 public:
  SetGlobalPropertiesCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void exchange();

  DocView* view_;
  PropertyList values_;
};

class SetAffixesCommand : public EditCommand {
 public:
  SetAffixesCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;

 private:
  void exchange();

  DocView* view_;
  // Kept for the release, which may come when the window is going.
  DisplayOptions* options_;
  uint16_t styleId_ = 0xFFFF;
  uint16_t affixId_ = 0xFFFF;
};
