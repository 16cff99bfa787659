/*
 * Parses the text of an open window into a second document, which the inherited run() then puts in
 * a window of its own. The factory picks the source window, readArguments readies it, and run()
 * calls readDocument and, after a parse error, reaches showParseError through parseFailed. The
 * source pointer is borrowed throughout, so that window must outlive the command.
 */
#include "app/files/interpret_command.h"

#include <algorithm>

#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

InterpretCommand::InterpretCommand(CommandContext* context, DocView* source)
    : ImportCommand(cmd::kInterpret, context), source_(source) {}

InterpretCommand::~InterpretCommand() = default;

// The base version is not called, so holdRedraw_ and scripted_ stay false and no chooser opens.
void InterpretCommand::readArguments(CommandRequest&) {
  if (!source_ || !source_->document()) return raise_failure(&cancel_failure());
  setFileName(source_->filePath());
  // The text must be complete: a typing run still open holds characters.
  source_->endTyping();
}

Document* InterpretCommand::readDocument() {
  auto* document = new Document();
  raise_if_null(document);
  // The handler sees only a failure still pending after parseText. If parseFailedFor cleared it,
  // the document is returned without rules and run() picks the failure to raise.
  catch_frame([&] { parseText(document, source_->document()); },
              [&] {
                delete document;
                document = nullptr;
              });
  return document;
}

bool InterpretCommand::parseText(Document* document, Document* source) {
  bool ok = false;
  catch_frame(
      [&] {
        DocumentTarget target(*document);
        DocumentBuilder builder;
        const CountedString& text = source->root()->text();
        ok = builder.parseText(target, text.data(), static_cast<int32_t>(text.length()));
      },
      [&] { parseFailedFor(document); });
  return ok;
}

void InterpretCommand::showParseError() {
  activate_document_window(source_);
  if (source_ != dynamic_cast<DocView*>(active_document())) return;
  uint32_t length = source_->document()->root()->text().length();
  // Clamped while still signed, since a negative offset cast first would become huge: with 120
  // characters, -1 gives 0 and 150 gives 120.
  auto offset = static_cast<uint32_t>(std::clamp<long>(DocumentBuilder::lastErrorOffset(), 0, length));
  DocLocation at(source_->document()->root(), offset, offset);
  source_->setSelection(at);
  source_->redisplay();
}

EditCommand* make_interpret_command(CommandRequest& request, CommandContext* context) {
  // Null means the request is not for this factory, unlike handled_command() below, which ends an
  // interpret request quietly.
  if (request.commandNumber() != cmd::kInterpret) return nullptr;
  auto* source = dynamic_cast<DocView*>(context);
  if (!source) source = dynamic_cast<DocView*>(active_document());
  Document* document = source ? source->document() : nullptr;
  if (!document || document->rules()) return handled_command();
  DocLocation whole(document->root(), 0, 0);
  if (document->isReadOnlyAt(&whole)) return handled_command();
  return new InterpretCommand(context, source);
}
