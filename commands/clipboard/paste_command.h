// PasteCommand: inserts a fragment at the selection, replacing what the
// selection held: copy-from (48, a copy of another selection's range),
// paste (304, the application's clipboard document), and the text pastes
// paste-string (306), paste-string-keep-selection (307), replace-with
// (336), replace-with-then-find (337), *replacing-all-with* (338) and
// semi-force-paste-from-selection-PI-string (351), whose text is parsed into
// the fragment with the document's rules.
//
// Entity declarations the paste adds are hidden while the paste stands
// undone and removed for good when it is released undone.
#pragma once

#include <string>
#include <vector>

#include "commands/core/element_command.h"

// Whether text pasted at the location keeps its white space: the location
// lies in an element the document marks as added, or in text the window
// shows as it stands (preformatted).
bool paste_keeps_white_space(RulesCheckedView* view, const DocLocation& at);

class PasteCommand : public ElementCommand {
 public:
  PasteCommand(int16_t number, RulesCheckedView* view);
  // Deletes the paste fragment unless it is the shared clipboard document.
  ~PasteCommand() override;

  // takeFragment, the cursor used up (but for 337), a copy of the view's
  // selection, a new own fragment, with rules checking on the fragment's
  // IDs that the page holds already dropped (pasted_ids.h), the rules test.
  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;
  // The text pastes but 338 name their text: "(paste-string \"...\")".
  std::string makeMacroString() override;

  // The selection after applying: the command's location (collapsed to its
  // end unless undoing), except for 307, which keeps the selection.
  virtual void afterApply(bool undoing);
  virtual void takeFragment(CommandRequest& request);
  virtual void takeText(CommandRequest& request);
  // The request's text argument (a string, or a pointer to a text).
  virtual const char* textArgument(CommandRequest& request);

  Document* pasteFragment() const { return paste_; }
  bool ownsPasteFragment() const { return ownsPaste_; }
  const std::vector<uint16_t>& addedEntities() const { return added_; }
  const std::string& text() const { return text_; }

 protected:
  // Takes the fragment to paste (owned when `owns`), deleting an owned one
  // held before.
  void setPasteFragment(Document* fragment, bool owns);

 private:
  // The exchange for the state the command goes to, inside the view's
  // edit bracket; false when it failed (the failure is pending).
  bool apply(CommandState target);
  // With rules checking on: the fragment's clashing IDs dropped, from a
  // private copy when the fragment is the shared clipboard document.
  void dropClashingIds();

  std::vector<uint16_t> added_;
  Document* paste_ = nullptr;
  bool ownsPaste_ = false;
  std::string text_;
  // The status line's word on the IDs dropped (empty: none).
  std::string droppedIds_;
};
