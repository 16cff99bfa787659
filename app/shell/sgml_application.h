// SgmlApplication: the structured-document layer of the application:
// structured documents and their rules, and the application's clipboard.
//
// The clipboard: one ClipboardStore (commands/clipboard/clipboard_store.h) over the
// platform's clipboard, which the constructor makes the editing commands'
// store (editing_services()) and the destructor takes away again.  Its
// parsing goes through this object's parse operations, which the product
// replaces with the HTML loader's.  The application entity sets come with
// the entity commands.  It keeps the graphical-table definition records
// added while it runs (at most 16, each once).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/general_application.h"
#include "app/shell/table_definitions.h"

class ClipboardStore;
class SystemClipboard;
class ClipboardParsing;

class SgmlApplication : public GeneralApplication {
 public:
  SgmlApplication(int argc, char** argv);
  ~SgmlApplication() override;

  // The clipboard document for a document of these rules (null: without
  // rules): another program's text imported first when it owns the
  // system clipboard, then converted to the rules; null when there is
  // none.  The flag keeps the white space of imported text.
  virtual Document* clipboardDocument(CompiledRules* rules, bool keepWhiteSpace);
  // Stores the document as the clipboard document and answers the
  // previous one, which the caller now owns.
  Document* swapClipboardDocument(Document* document);
  // True when the clipboard document now suits the rules.
  bool convertClipboardToRules(CompiledRules* rules);
  // The source's text parsed into the target (the SGML document builder).
  virtual bool reparseDocumentInto(Document* target, Document* source);
  // Markup text parsed into the document (the SGML document builder);
  // quiet: without the parser's own error alerts.
  virtual bool parseTextInto(Document* document, const char* text, int32_t length, bool keepWhiteSpace, bool quiet);
  // Foreign text turned into markup: a copy of the text.
  // The markup a dropped or pasted text inserts; none when nothing is to
  // be inserted.  The structured editor inserts the text as it is.
  virtual std::optional<std::string> droppedLinkText(const char* link);
  virtual void rulesLoaded(CompiledRules* rules);
  // A graphical-table definition, kept in the program-wide table
  // (table_definitions.h).
  using DoctypeRecord = TableDefinition;
  static constexpr size_t kMostDoctypeRecords = kMostTableDefinitions;
  // False when the same record is kept already; true when it was new,
  // also when the records are full and it could not be kept.
  virtual bool addDoctypeRecord(const DoctypeRecord& record);
  const std::vector<DoctypeRecord>& doctypeRecords() const { return table_definitions(); }
  // The system asks for the announced clipboard text: the clipboard
  // document's markup, as the page would be saved, goes to the clipboard as
  // CF_MARKUP (text/html) and its plain text as CF_TEXT.
  void clipboardOperation() override;

  ClipboardStore& clipboard() { return *clipboard_; }

 private:
  std::unique_ptr<SystemClipboard> systemClipboard_;
  std::unique_ptr<ClipboardParsing> parsing_;
  std::unique_ptr<ClipboardStore> clipboard_;
};
