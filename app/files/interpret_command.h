// The interpret command (`interpret`, 252): parses the text of a plain-text
// document window as SGML and shows the result in a new structured window.
//
// It is an import whose document comes from the source window's text
// instead of a file: the window, display options, validation and rules
// checking are the import's (ImportCommand::run), with no recent-files
// entry.  The file name is the source window's path, so a parse error
// activates the source window (already open under that path) with the
// caret at the error, and the macro text is the import form with that
// path.  Not undoable; the new window belongs to the application.
#pragma once

#include "app/files/import_command.h"

class InterpretCommand : public ImportCommand {
 public:
  // The source is the text window the request came from.
  InterpretCommand(CommandContext* context, DocView* source);
  ~InterpretCommand() override;

  void readArguments(CommandRequest& request) override;
  const char* progressText() override { return "Interpreting..."; }
  // A new document parsed from the source window's text; failures pass on
  // (the document is deleted).
  Document* readDocument() override;
  // A plain DocumentBuilder (none of the import's conversions) over the
  // source root's text.
  virtual bool parseText(Document* document, Document* source);
  // The source window itself is activated with the caret at the error (a
  // lookup by path could miss an untitled window or reopen a stale file).
  void showParseError() override;

  DocView* source() const { return source_; }

 private:
  DocView* source_;
};

// The command of an `interpret` request: the source is the context when it
// is a document window, else the active document window; a source with
// rules or a read-only root has nothing to interpret (handled, no command).
EditCommand* make_interpret_command(CommandRequest& request, CommandContext* context);
