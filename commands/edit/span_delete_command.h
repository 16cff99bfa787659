// SpanDeleteCommand: clear (32) of a selection dragged across elements
// (a span, views/window/selection_span.h): only what lies between the two places
// goes; the text before the first and after the last stays, and so do the
// elements that hold them.  (Cut of a span builds on it: SpanCutCommand.)
//
// What lies between is a list of ranges, each in one node (the rest of the
// first place's elements, the whole nodes between, the start of the last
// place's elements); each is deleted by *int-cr14* after the rules allowed
// it (canDelete for the command's number, asking: a refusal is put as the
// checker's question), last
// first so that the places of the earlier ones stay.  The deletes form one
// request group: one undo step and one change; undo gives the selection
// and its span back, and the caret stands at the first place afterwards.
#pragma once

#include <cstdint>

#include "commands/core/request_group_command.h"
#include "document/tree/doc_location.h"
#include "views/window/selection_span.h"

class SpanDeleteCommand : public RequestGroupCommand {
 public:
  // Whether clear at the window's selection is this command's: the
  // selection has a span.
  static bool takes(DocView& view);

  SpanDeleteCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 protected:
  void selectionRestored() override;

 private:
  bool deletePieces();

  DocLocation covering_;
  SpanEnds ends_;
};
