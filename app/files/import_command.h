// The import command (`import`, 188): reads an SGML or HTML text file
// into a new document window.  The general layer's ImportCommand parses
// with an ImportBuilder into a plain document window; the product's
// HtmlImportCommand (for `import` and `open-template`, 300) parses with an
// HtmlLoader into an HTML window.
//
// One run (ImportCommand::run): the status text shows progressText, the
// application is busy and the attribute inspector's updates are suspended;
// the document is read and parsed, the window made for its rules, given
// the document and the rules' display options (converted to the rules
// when they were made for another version of them), named, formatted,
// initialised and added to the application's document list.  Then the
// document is validated: a valid one gets rules checking on (unless
// `rules_checking_always_off`), an invalid one keeps it off with the
// first offending node selected.  Finally the window is shown.
//
// Failures: everything the command made is deleted, and the busy state,
// the status text and the inspector suspension are undone on every path.
// A parse error drops the failure (the parser reported it, or, in batch
// mode, the command writes it to the error output), shows the Rules File
// dialog for errors 4 and 11, opens the file as text with the caret where
// the parser stopped (parseFailed), and cancels silently.  Other failures
// pass to the command machinery, which reports them.
//
// The macro text of a done import is "(import \"PATH\" #f)": replaying it
// never holds the redraw of the window it makes.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"

class AppFail;
class CommandContext;
class CommandRequest;
class CompiledRules;
class DmsDocument;
class DocView;
class Document;
class LoaderApplication;
class ObjectStream;

// "Could not import the file because no rules file was specified in the
// DOCTYPE declaration.": the static failure of a text that names no rules.
AppFail& no_doctype_rules_failure();

class ImportCommand : public EditCommand {
 public:
  ImportCommand(int16_t number, CommandContext* context);
  ~ImportCommand() override;

  // ---- EditCommand ----
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override { run(); }

  // ---- the virtual operations, in their order ----
  // The window for the rules: a plain document window.
  virtual DocView* makeDocument(CompiledRules* rules);
  // A null name changes nothing.
  virtual void setDocumentFileName(const char* name);
  virtual const char* progressText();
  // A new document filled from the file; failures pass on (the document
  // is deleted).
  virtual Document* readDocument();
  virtual bool parse(Document* document, ObjectStream& stream);
  virtual void initDocument(DocView* window);
  virtual void parseFailed(int error);
  virtual void showParseError();
  // A null path changes nothing.
  virtual void setFileName(const char* path);
  virtual void nameDocument(DocView* window);

  const char* getFileName() const { return fileName_.empty() ? nullptr : fileName_.c_str(); }
  // The document's own file name, else the file's.
  const char* getDocumentFileName() const;
  void run();

  bool holdsRedraw() const { return holdRedraw_; }
  bool scripted() const { return scripted_; }
  // The handed-over document-management document, for the window to own.
  DmsDocument* takeDmsDocument() {
    DmsDocument* dms = dmsDocument_;
    dmsDocument_ = nullptr;
    return dms;
  }
  // The parser's error number of the last parse of this command (0: none).
  int parseError() const { return parseError_; }

 protected:
  void setHoldRedraw(bool on) { holdRedraw_ = on; }
  // The handler of a failed parse: records the parser's error number.
  void parseFailedFor(Document* document);

 private:
  void cleanUpFailure(DocView*& window, Document*& document, bool added);
  // Batch mode: "Could not import %s" and the parser's error, counted
  // for the exit status.
  void reportBatchFailure() const;

  std::string fileName_;
  std::string documentFileName_;
  // A document-management document the request handed over, until the
  // window takes it.
  DmsDocument* dmsDocument_ = nullptr;
  bool holdRedraw_ = false;
  bool scripted_ = false;
  int parseError_ = 0;
};

class HtmlImportCommand : public ImportCommand {
 public:
  HtmlImportCommand(int16_t number, CommandContext* context) : ImportCommand(number, context) {}
  ~HtmlImportCommand() override;

  // An HTML window; the redraw is never held.
  DocView* makeDocument(CompiledRules* rules) override;
  const char* progressText() override { return "Opening..."; }
  bool parse(Document* document, ObjectStream& stream) override;
  void initDocument(DocView* window) override;
  // An open file only activates its window; a file that is not markup
  // offers conversion.
  void setFileName(const char* path) override;
  void nameDocument(DocView* window) override;

  bool converted() const { return converted_; }

 private:
  void offerConversion(std::string& path);

  bool converted_ = false;
  std::string sourceFileName_;
};

// The command of an `import` or `open-template` request for the product;
// null for any other request.
EditCommand* make_import_command(CommandRequest& request, CommandContext* context);

// The application that answers the HTML loader's unknown-markup questions:
// the dialogs of the program, or the loader's defaults in batch mode.
LoaderApplication& import_loader_application();

// Suspends and resumes the attribute inspector's updates, through the
// application's hooks when it has them.
void suspend_inspector();
void resume_inspector();

// Makes a window show `path` the active one (a `next-file` request, else
// directly); no window: nothing.
void activate_document_window(DocView* window);
