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
//
// What the command keeps grows with what it changed: per replacement the
// range that now holds the replacement and a bare root holding what it
// replaced (about 200 bytes besides that text); the declarations what was
// replaced refers to (entities) live in one fragment document for all of
// them.  A subclass whose pieces are parsed markup keeps a fragment
// document per piece instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "proofing/replace_then_find_command.h"

class Document;
class DocLocation;
class DocRootNode;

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
  // One replacement: the range that now holds the inserted text, and what
  // it replaced (they swap on undo and redo): in a fragment document of
  // the piece's own, or else in a bare root whose declarations the
  // command's one store keeps.
  struct Piece {
    std::unique_ptr<DocLocation> range;
    Document* fragment = nullptr;
    std::unique_ptr<DocRootNode> held;
  };

  // Fills the piece with what goes in place of the match (its fragment or
  // its held root); false when nothing may be replaced there.  The walker
  // stands on the match.
  virtual bool takePiece(const DocLocation& match, Piece& piece);

 private:
  void walk();
  bool replaceMatch(const DocLocation& match);
  // One exchange of a piece's range with its fragment.
  void swap(Piece& piece);
  void selectAfterLast();

  std::unique_ptr<DocLocation> saved_;
  // Made with the first held piece; outlives the pieces.
  std::unique_ptr<Document> store_;
  std::vector<Piece> pieces_;
  int found_ = 0;
  bool forward_ = true;
};
