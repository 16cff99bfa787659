// ContextDocWriter: the export writer that asks a document window which
// nodes are blocks.
//
// With a plain document window, line breaks may be added inside a node
// whose resolved fill mode is "fill" (the window's display options decide);
// in an HTML window, inside the rules' own elements (never inside elements
// the user added to the rules).  A node stands on its own lines when its
// format value is a block.  Without a window both answers are false, as
// in the plain writer.
//
// In an HTML window the page is written as the HTML save writes it: a
// graphical table's own wrappers (NVTBODY, COLDEFS, COLDEF, ROWS) go
// without their tags and its cells without COLSTART and ROWSTART, so the
// exported page holds the rows as the page had them.
#pragma once

#include <memory>

#include "document/writer/doc_writer.h"

class DocView;
class FormatStack;

class ContextDocWriter : public DocWriter {
 public:
  // The whole document of the window.
  ContextDocWriter(const WriterDocument& document, DocView* window);
  // The range of a location (a selection).
  ContextDocWriter(const WriterDocument& document, const DocLocation& location, DocView* window);
  ~ContextDocWriter() override;

 protected:
  bool mayBreakInside(DocNode* node) override;
  bool isBlock(DocNode* node) override;
  bool omitsAttribute(ElementNode* element, const char* name) override;

 private:
  void skipTableWrappers();

  DocView* window_;
  // Resolves formats apart from the window's own stacks, which the layout
  // may be using.
  std::unique_ptr<FormatStack> formats_;
};
