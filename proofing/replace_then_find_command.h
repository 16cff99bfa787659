// ReplaceThenFindCommand: replace-then-find (329): the selection (the
// current match) is replaced by the Replace text, expanded for the match,
// and the search goes on from the replacement.  Found: the match is
// selected and the walker becomes the window's; not found: "No match was
// found" unless quiet, and the replacement stays.  Undo puts the text back;
// redo replaces again and searches on with the window's current search.
//
// Recorded as "(replace-then-find \"TEXT\" FORM)".
#pragma once

#include <memory>
#include <string>

#include "commands/edit/replace_text_command.h"
#include "proofing/search_on_step.h"

class ReplaceThenFindCommand : public ChangeThenSearchOn<ReplaceTextCommand> {
 public:
  ReplaceThenFindCommand(int16_t number, DocView* view);
  ~ReplaceThenFindCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  // The text as the request gave it, before any expansion.
  std::string replacementText(CommandRequest& request) override;

 protected:
  DocView* docView() const { return search().docView(); }
  // The reports for the request, then the walker from its find form (or
  // the dialog); false with the failure pending when none could be made.
  bool makeWalker(CommandRequest& request);
  SearchWalker* walker() const { return search().walker(); }
  std::unique_ptr<SearchWalker>& ownedWalker() { return search().ownedWalker(); }
  const FindReports& reports() const { return search().reports(); }
  const std::string& givenText() const { return given_; }

 private:
  std::string given_;
};
