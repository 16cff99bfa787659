// Full validation: the document (or its selection) written out as SGML
// text by a tracking writer and parsed piece by piece, so that the
// parser's first error can be placed in the tree.
#pragma once

#include <memory>

class DocWriter;
class Document;

struct ValidationRun {
  // The whole document even when the selection is not a caret.
  bool whole = false;
  // The parser option in effect during the parse.
  int parserOption = 0;
  // Each "&" in attribute text written as a blank (addresses in
  // attributes are not references).
  bool noAmpersand = false;
};

// Null when the parse succeeded (`success` set) or failed without a
// position; otherwise the tracking writer whose location is a caret at
// the first error.
std::unique_ptr<DocWriter> validate_by_parsing(Document& document, bool& success, const ValidationRun& run);
