// ReplaceAllCommand: replace-all (327): every match of the search replaced
// by the Replace text, expanded for each match, as one undo step.
//
// With Wrap on the walk covers the whole document from its start (forward,
// Wrap off meanwhile); with Wrap off it goes from the selection in the
// search's direction.  A match is replaced where a replacement is allowed:
// the match is not empty, not in read-only content, and under rules the
// checker lets it be deleted and lets text be typed there (a replacement of
// white space only needs the deletion).  The whole walk runs in one change
// bracket with the redraw held and formatting suspended; it reports
// "Found:  N       Replaced:  N" unless quiet.  Nothing replaced: the
// selection comes back and the command cancels silently (no undo step).
//
// A match where nothing was replaced moves the walk one character on from
// that match's start, and the same empty match found twice at one place
// ends the walk: every walk ends.
//
// Undo puts the removed pieces back, newest first, and restores the
// selection; redo replaces them again, oldest first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "proofing/replace_then_find_command.h"

class Document;
class DocLocation;

class ReplaceAllCommand : public ReplaceThenFindCommand {
 public:
  ReplaceAllCommand(int16_t number, DocView* view);
  ~ReplaceAllCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  int found() const { return found_; }
  int replaced() const { return static_cast<int>(pieces_.size()); }

 protected:
  // A fragment holding what goes in place of the match (the caller owns
  // it); null when nothing may be replaced there.  The walker stands on
  // the match.
  virtual Document* pieceFor(const DocLocation& match);

 private:
  // One replacement: the range that now holds the inserted text, and the
  // fragment that holds what it replaced (they swap on undo and redo).
  struct Piece {
    std::unique_ptr<DocLocation> range;
    Document* fragment = nullptr;
  };

  void walk();
  bool replaceMatch(const DocLocation& match);
  // One exchange of a piece's range with its fragment.
  void swap(Piece& piece);
  void selectAfterLast();

  std::unique_ptr<DocLocation> saved_;
  std::vector<Piece> pieces_;
  int found_ = 0;
  bool forward_ = true;
};
