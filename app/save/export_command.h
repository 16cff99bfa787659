// The export commands and the HTML save.
//
// ExportCommand ("export" 115, "export-selection" 116, "dms-export" 53)
// writes the document, or its selection, as SGML or HTML text through a
// ContextDocWriter set up from the export settings.  HtmlSaveCommand
// ("save" 343, "save-as" 344, "dms-save" 57, "dms-saveas" 58 of HTML
// windows) writes the whole document through an HtmlOutputWriter whose
// skip list drops the tags of the graphical tables' and design-time
// controls' wrapper elements, then marks the window saved.
//
// Arguments: from a script, the path and (optionally) whether to check
// validity; from a request, a path text or the export dialog (its empty
// name is ExportFailure 1); for dms-export and dms-saveas a
// document-management document, taken over, whose local copy is the path
// (dms-saveas hands it to the window once saved; dms-export saves it
// through the system and closes it).  Without one the command's dialog is shown
// (the dialog issues the command again) and the command cancels silently.
// The writer is made when the arguments are read.
//
// Every file is written beside the target and renamed over it: a failed
// write leaves the previous file whole and the window unsaved.  A refused
// question cancels silently before anything is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/command/edit_command.h"
#include "document/editing/document_object.h"

class DocView;
class DocWriter;

class ExportCommand : public EditCommand {
 public:
  ExportCommand(int16_t number, DocView* window);
  ~ExportCommand() override;

  void readArguments(CommandRequest& request) override;
  // "(name \"path\" #t)".
  std::string makeMacroString() override;
  void doIt() override;

  const std::string& path() const { return path_; }
  bool checksValidity() const { return checkValidity_; }
  bool selectionOnly() const { return selectionOnly_; }

 protected:
  DocView* window() const { return window_; }
  DocWriter* writer() const { return writer_.get(); }
  virtual std::unique_ptr<DocWriter> makeWriter();
  // Asks about an invalid document (or selection); false when the user
  // cancelled.
  bool confirmValidity();
  // The target checked and written; failures travel on.
  void writeFile();
  // The document-management steps after writing.
  void afterWriting();

  bool checkValidity_ = false;
  bool selectionOnly_ = false;

 private:
  DocView* window_;
  std::unique_ptr<DocWriter> writer_;
  std::string path_;
  HeldDmsDocument given_;
};

class HtmlSaveCommand : public ExportCommand {
 public:
  HtmlSaveCommand(int16_t number, DocView* window);
  ~HtmlSaveCommand() override;

  void doIt() override;

 protected:
  std::unique_ptr<DocWriter> makeWriter() override;

 private:
  // The markup checked by parsing with "&" in attributes as blanks; false
  // when the user cancelled (the selection is then at the first error).
  bool confirmMarkup();
  void markSaved();
};
