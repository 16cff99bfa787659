// RelativeNodePath: a location remembered as the way down from one of its
// node's ancestors (one child number per level, as NodePath counts them:
// an opening affix is not counted, so it may come or go in between) plus
// the location's start and end offsets, counted the same way: an offset
// in a node with an opening affix is stored one lower and resolved one
// higher where the node found has one (a copy made for an edit has no
// affixes, the window's document has them).  Resolved against a node that
// stands where the ancestor stood (the ancestor itself, or a copy of it),
// it gives the location again.
#pragma once

#include <cstdint>

#include "document/tree/doc_location.h"
#include "document/tree/node_path.h"

class RelativeNodePath : public NodePath {
 public:
  RelativeNodePath() = default;
  // The way from `ancestor` down to the location's node; an empty path
  // when the node is not at or below the ancestor.
  RelativeNodePath(const DocLocation& location, const DocNode* ancestor);

  // False when the location's node was not at or below the ancestor.
  bool isValid() const { return valid_; }
  uint32_t start() const { return start_; }
  uint32_t end() const { return end_; }

  // The location below `top`: false (and `out` untouched) when a level's
  // child is missing there.
  bool resolve(DocNode* top, DocLocation& out) const;

 private:
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool valid_ = false;
};
