/*
 * Holds the id and local file in fixed, zero-filled buffers and hands closing, saving and titling
 * on to the link functions.
 */
#include "app/links/dms_document_ref.h"

#include <cstring>

#include "app/links/dms_link.h"

DmsDocumentRef::DmsDocumentRef() {
  std::memset(id_, 0, sizeof id_);
  std::memset(local_, 0, sizeof local_);
}

DmsDocumentRef::~DmsDocumentRef() = default;

// Null empties the reference; a longer id is cut, its last byte staying zero.
void DmsDocumentRef::setDocumentId(const char* id) {
  std::memset(id_, 0, sizeof id_);
  if (id) std::strncpy(id_, id, sizeof id_ - 1);
}

void DmsDocumentRef::closeDocument() { odma_close(*this); }

int DmsDocumentRef::saveDocument() { return odma_save(*this); }

const char* DmsDocumentRef::windowTitle() {
  if (!documentId()) return nullptr;
  title_ = dms_title_of(documentId());
  return title_.c_str();
}
