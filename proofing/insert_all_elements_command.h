// InsertAllElementsCommand: insert-all-elements (105) and
// replace-all-entities (110): the replace-all walk where each match is
// replaced by a new element of the argument's start tag (105) or by a
// reference to the argument's entity (110), where the rules allow that
// insertion (and the match's deletion) there.  The document must have
// rules.  Counts, reports, undo and redo are replace-all's.
#pragma once

#include "proofing/replace_all_command.h"

class InsertAllElementsCommand : public ReplaceAllCommand {
 public:
  InsertAllElementsCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;

 protected:
  // A fragment document of the piece's own holding the parsed element or
  // reference.
  bool takePiece(const DocLocation& match, Piece& piece) override;

 private:
  int element_ = -1;
};
