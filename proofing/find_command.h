// FindCommand: find-and-replace (137), find-next (140), find-selection
// (141) and find (291): one search from the selection with the walker the
// request describes (its script form or the Find and Replace dialog).
//
// Found: the match is selected and brought into view at once (not only
// when something is typed), an empty match is told unless quiet, and
// the walker becomes the window's current find walker (the window owns it
// from then on).  Not found: "No match was found" unless quiet, then the
// silent cancel.  Nothing changes, so nothing is kept for undo.
//
// Recorded as "(find-selection)" for 141 and "(find FORM)" for the others,
// so that every search replays as a find with the same kind, text and
// options.
#pragma once

#include <memory>
#include <string>

#include "document/command/edit_command.h"
#include "proofing/find_reports.h"

class DocView;
class SearchWalker;

class FindCommand : public EditCommand {
 public:
  FindCommand(int16_t number, DocView* view);
  ~FindCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  std::string makeMacroString() override;

 private:
  DocView* view_;
  std::unique_ptr<SearchWalker> walker_;
  FindReports reports_;
  std::string form_;
};

// Makes the walker the window's current find walker, owned by the window
// from then on; the second also selects the walker's match first.
void keep_walker(DocView& view, std::unique_ptr<SearchWalker> walker);
void select_match_and_keep_walker(DocView& view, std::unique_ptr<SearchWalker> walker);
// The search of the commands that replace and then find: from the window's
// selection with the command's own walker (handed to the window when it
// finds) or, once that is gone, the window's current search walker.
// Found: the match is selected and the window redisplayed.  Answers
// whether a match was found.
bool search_on_from_selection(DocView& view, std::unique_ptr<SearchWalker>& own);
