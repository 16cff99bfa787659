// ReplaceAllWithCommand: replace-all-with (328): every match, from the
// document's start (Wrap off), replaced by a markup fragment, as one undo
// step: each replacement is a *replacing-all-with* (338) request the
// window pastes, collected in a command group with no size limit while
// macro recording is suspended (only this command is recorded).
//
// The markup must parse under the document's rules, else "Error in
// Replace string" (unless quiet) and the command cancels.  A match that is
// empty would paste for ever in one place: the group is undone and the
// command cancels silently, as it does when nothing was found.  A search
// for a tag alone (Find In only) matches elements: each is pasted into
// (328) or changed (107) at the start of its content.
//
// replace-all-elements (107) is the same walk over the matches of a
// structured search, each matching element changed to the argument's start
// tag by a change-markup-from-find (24) request where the rules allow it;
// with Wrap off the walk starts at the selection.  It reports
// "Found:  N       Replaced:  N" unless quiet.
//
// Recorded as "(NAME \"TEXT\" FORM)".
#pragma once

#include <memory>
#include <string>

#include "document/command/command_group.h"
#include "proofing/find_reports.h"

class DocLocation;
class DocView;
class SearchWalker;

class ReplaceAllWithCommand : public CommandGroup {
 public:
  ReplaceAllWithCommand(int16_t number, DocView* view);
  ~ReplaceAllWithCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;

 private:
  // The walk; answers false when an empty match stopped it.
  bool walk(int& found, int& replaced);
  // The matches from the walker's place on; the walker is put back.
  int countMatches();
  // After a change of one element, the walk's place moves to the start of
  // its content.
  void continueInside(SearchWalker& w);
  bool changesElements() const;

  DocView* view_;
  std::unique_ptr<SearchWalker> walker_;
  // The selection before the command (undo's) and the place the walk
  // has reached (after the last paste).
  std::unique_ptr<DocLocation> before_;
  std::unique_ptr<DocLocation> saved_;
  FindReports reports_;
  std::string markup_;
  bool fromStart_ = true;
  std::string form_;
};
