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

#include "commands/replace_text_command.h"
#include "proofing/find_reports.h"

class DocView;
class SearchWalker;

class ReplaceThenFindCommand : public ReplaceTextCommand {
 public:
  ReplaceThenFindCommand(int16_t number, DocView* view);
  ~ReplaceThenFindCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void redo() override;
  std::string makeMacroString() override;
  // The text as the request gave it, before any expansion.
  std::string replacementText(CommandRequest& request) override;

 protected:
  DocView* docView() const { return docView_; }
  // The walker from the request's find form (or the dialog); false with
  // the failure pending when none could be made.
  bool makeWalker(CommandRequest& request);
  SearchWalker* walker() const { return walker_.get(); }
  std::unique_ptr<SearchWalker>& ownedWalker() { return walker_; }
  const FindReports& reports() const { return reports_; }
  const std::string& givenText() const { return given_; }

 private:
  // Searches from the selection with the walker (or, without one, the
  // window's current search walker); reports a miss.
  void searchOn();

  DocView* docView_;
  std::unique_ptr<SearchWalker> walker_;
  FindReports reports_;
  std::string given_;
  std::string form_;
};
