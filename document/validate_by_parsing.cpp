/*
 * Sets success and returns a null writer without reading the document.
 */
#include "document/validate_by_parsing.h"

#include "document/doc_writer.h"

std::unique_ptr<DocWriter> validate_by_parsing(Document&, bool& success, const ValidationRun&) {
  success = true;
  return nullptr;
}
