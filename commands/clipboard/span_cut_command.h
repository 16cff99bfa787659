// SpanCutCommand: cut (50) of a selection dragged across elements (a span,
// views/window/selection_span.h).  Only what lies between the span's two places
// goes to the clipboard (commands/clipboard/span_copy.h) and leaves the page, as
// Delete takes it (SpanDeleteCommand, whose piece deletes ask the rules
// with the number of cut); the trade with the clipboard document follows
// each do, undo and redo, as CopyCutCommand trades.
#pragma once

#include "commands/edit/span_delete_command.h"

class Document;

class SpanCutCommand : public SpanDeleteCommand {
 public:
  SpanCutCommand(int16_t number, DocView* view);
  ~SpanCutCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  Document* held_ = nullptr;
};
