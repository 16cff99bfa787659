// A cursor moving through an XML tree in document order without recursion.
#pragma once

class XMLNode;

class XMLNodeIterator {
 public:
  explicit XMLNodeIterator(XMLNode* start) : current_(start) {}

  // One step.  Into children and at an element: to its first child (true
  // when it has none: ask again without going into children).  Otherwise to
  // the next sibling, or up to the parent (true when the parent is not a
  // root: ask again without going into children to leave it); leaving a
  // root ends the walk (current() null).  False when the walk had ended.
  bool advance(bool into_children);
  // advance(true), then advance(false) while it answers true; the new node.
  XMLNode* next();
  XMLNode* current() const { return current_; }

 private:
  XMLNode* current_;
};
