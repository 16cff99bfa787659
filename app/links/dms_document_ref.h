// A document of the document-management system (DMS): its ODMA id
// ("::ODMA\<DMS id>\<the document's own part>", at most 254 characters,
// the rest of the buffer zero-filled) and the local file the DMS handed
// out on opening.  The window that shows the document owns its reference
// and closes the document when it lets go.
#pragma once

#include "document/editing/document_object.h"
#include "platform/odma/odma_library.h"

class DmsDocumentRef : public DmsDocument {
 public:
  DmsDocumentRef();
  DmsDocumentRef(const DmsDocumentRef&) = default;
  DmsDocumentRef& operator=(const DmsDocumentRef&) = default;
  ~DmsDocumentRef() override;

  DmsDocumentRef* clone() const { return new DmsDocumentRef(*this); }

  // Null when empty.
  const char* documentId() const { return id_[0] ? id_ : nullptr; }
  const char* localFile() const override { return local_[0] ? local_ : nullptr; }
  void setDocumentId(const char* id);
  void clearLocalFile() { local_[0] = 0; }
  // The buffers the ODMA calls fill.
  char* idBuffer() { return id_; }
  char* localBuffer() { return local_; }

  void closeDocument() override;
  int saveDocument() override;
  const char* windowTitle() override;

 private:
  char id_[win::kOdmDocIdMax];
  char local_[win::kOdmFileNameMax];
  std::string title_;
};
