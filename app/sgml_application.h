// SgmlApplication: the structured-document layer of the application:
// structured documents and their rules.  Its clipboard document and
// application entity sets come with the clipboard and entity commands;
// until then its operations answer that nothing was done.
#pragma once

#include "app/general_application.h"

class SgmlApplication : public GeneralApplication {
 public:
  SgmlApplication(int argc, char** argv) : GeneralApplication(argc, argv) {}
  ~SgmlApplication() override;

  virtual Document* clipboardDocument();
  // False: nothing was parsed.
  virtual bool reparseDocumentInto(Document* source, Document* target);
  virtual bool parseTextInto(const char* text, Document* document);
  virtual void rulesLoaded(CompiledRules* rules);
  // True when the record was new.
  virtual bool addDoctypeRecord(void* record);
};
