// SgmlApplication: the structured-document layer of the application:
// structured documents and their rules, and the application's clipboard.
//
// The clipboard: one ClipboardStore (commands/clipboard_store.h) over the
// platform's clipboard, which the constructor makes the editing commands'
// store (editing_services()) and the destructor takes away again.  Its
// parsing goes through this object's parse operations, which the product
// replaces with the HTML loader's.  The application entity sets come with
// the entity commands; addDoctypeRecord answers that nothing was added.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/general_application.h"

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
  // Markup text parsed into the document (the SGML document builder).
  virtual bool parseTextInto(Document* document, const char* text, int32_t length, bool keepWhiteSpace);
  // Foreign text turned into markup: a copy of the text.
  // The markup a dropped or pasted text inserts; none when nothing is to
  // be inserted.  The structured editor inserts the text as it is.
  virtual std::optional<std::string> droppedLinkText(const char* link);
  virtual void rulesLoaded(CompiledRules* rules);
  // True when the record was new.
  virtual bool addDoctypeRecord(void* record);
  // The system asks for the announced clipboard text: the clipboard
  // document's markup goes to the clipboard as CF_TEXT.
  void clipboardOperation() override;

  ClipboardStore& clipboard() { return *clipboard_; }

 private:
  std::unique_ptr<SystemClipboard> systemClipboard_;
  std::unique_ptr<ClipboardParsing> parsing_;
  std::unique_ptr<ClipboardStore> clipboard_;
};
