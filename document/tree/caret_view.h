// CaretView: what a ViewWalker asks of the document view it serves.
//
// The views (a higher layer) implement it; the document model only steps
// a caret by its answers.  Every question is about how the view shows a
// node: as a block, as a replaced-element box, or with text the caret may
// stop in.
#pragma once

class DocNode;
class DocRootNode;

class CaretView {
 public:
  virtual ~CaretView() = default;
  // The root of the document the view shows.
  virtual DocRootNode* documentRoot() const = 0;
  // False while the view has no layout: then the caret does not step.
  virtual bool hasLayout() const = 0;
  // The display options show the node as a block.
  virtual bool showsAsBlock(const DocNode* node) const = 0;
  // The node's format value is a replaced-element box.
  virtual bool isReplacedBox(const DocNode* node) const = 0;
  // The node's format value lets the caret stop in its text.
  virtual bool caretStopsInText(const DocNode* node) const = 0;
  // The view stops the caret at node boundaries.
  virtual bool stopsAtBoundaries() const = 0;
};
