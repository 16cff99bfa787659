// ViewSwitchCommand (`show-html-source-view`): replaces a structured
// window by a markup window on its text, in the same place, with the same
// title, file and change state, and the same selection.
//
// The selection travels as two processing instructions: the window's own
// paste of a PI string puts "<?NV_XML.SELEND?>" at the selection's end and
// "<?NV_XML.SELSTART?>" at its start, the document is written as HTML, and
// the pastes are undone and dropped from the history again, so the
// structured document keeps neither markers nor history entries.  The
// markers are cut out of the written text and the text between them is
// selected.  Where no element may stand up to the root, no markers go in
// and the markup window's caret stays at its start.
//
// The structured window is hidden, not closed: the pair of
// run_paired_command switches back on undo.  The command itself is not
// undoable.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocView;

class ViewSwitchCommand : public EditCommand {
 public:
  explicit ViewSwitchCommand(DocView* window);
  ~ViewSwitchCommand() override;

  void doIt() override;

 private:
  void switchToSource();
};

// The markers and the text they were cut from.
struct MarkedSourceText {
  std::string text;
  // Offsets of the markers in `text` once both are cut; -1 when missing.
  long start = -1;
  long end = -1;
};
// Cuts the two selection markers out of written markup.
MarkedSourceText cut_selection_markers(std::string text);
