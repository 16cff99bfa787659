/*
 * Cuts a dragged span in two stages: readArguments copies it while the page is still whole, and
 * the edit methods let the base class change the page before trading that copy with the clipboard.
 */
#include "commands/clipboard/span_cut_command.h"

#include "commands/clipboard/copy_cut_command.h"
#include "commands/core/editing_services.h"
#include "commands/clipboard/span_copy.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

SpanCutCommand::SpanCutCommand(int16_t number, DocView* view) : SpanDeleteCommand(number, view) {}

SpanCutCommand::~SpanCutCommand() { delete held_; }

void SpanCutCommand::readArguments(CommandRequest& request) {
  // The copy must exist before doIt deletes the span. Without a document, clipboard, span or copy,
  // the command is cancelled before the base class reads its arguments.
  SpanEnds ends;
  Document* doc = view_->document();
  if (!doc || !editing_services().clipboard || !view_->selectionSpan(&ends)) return raise_failure(&cancel_failure());
  held_ = copy_span(*doc, view_->selection(), ends);
  if (!held_) return raise_failure(&cancel_failure());
  SpanDeleteCommand::readArguments(request);
}

void SpanCutCommand::doIt() {
  SpanDeleteCommand::doIt();
  trade_with_clipboard(held_);
}

void SpanCutCommand::undo() {
  SpanDeleteCommand::undo();
  trade_with_clipboard(held_);
}

void SpanCutCommand::redo() {
  SpanDeleteCommand::redo();
  trade_with_clipboard(held_);
}
