// ReplaceWithThenFindCommand: replace-with-then-find (337): the markup
// replaces the selection as a paste does, then the search goes on from
// the pasted range.  Found: the match is selected and the walker becomes
// the window's.  Not found: the paste is taken back and the command
// cancels silently, so on the last match nothing is replaced.  Redo pastes
// again and searches on with the window's current search.
//
// Recorded as "(replace-with-then-find \"MARKUP\" FORM)".
#pragma once

#include <memory>
#include <string>

#include "commands/clipboard/paste_command.h"
#include "proofing/find_reports.h"

class DocView;
class SearchWalker;

class ReplaceWithThenFindCommand : public PasteCommand {
 public:
  ReplaceWithThenFindCommand(int16_t number, DocView* view);
  ~ReplaceWithThenFindCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void redo() override;
  std::string makeMacroString() override;

 private:
  // Searches from the selection; false when nothing was found.
  bool searchOn();

  DocView* docView_;
  std::unique_ptr<SearchWalker> walker_;
  FindReports reports_;
  std::string form_;
};
