// The `selection` methods that compare two selections: document order,
// containment, overlap and adjacency.  Selections of different documents
// are neither equal nor ordered, and contain nothing of each other.
#include <cstdint>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "scripting/script_class_support.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"

namespace selection_methods {

namespace {

bool same_document(const DocLocation& a, const DocLocation& b) {
  return a.node() && b.node() && a.node()->root() == b.node()->root();
}

// Whether (a, offset a) precedes (b, offset b).  The deeper place climbs
// to the other's depth; when the other's place climbed and lands on this
// offset, this place stands just before the child holding the other.
bool precedes(const DocNode* a, uint32_t at_a, const DocNode* b, uint32_t at_b) {
  uint32_t depth_a = a->depth();
  uint32_t depth_b = b->depth();
  for (; depth_a > depth_b; --depth_a) {
    at_a = a->index();
    a = a->parent();
  }
  if (depth_b > depth_a) {
    for (; depth_b > depth_a; --depth_b) {
      at_b = b->index();
      b = b->parent();
    }
    if (at_a == at_b) at_b = at_a + 1;
  }
  while (a != b) {
    at_a = a->index();
    a = a->parent();
    at_b = b->index();
    b = b->parent();
  }
  return at_a < at_b;
}

bool starts_before(const DocLocation& self, const DocLocation& other) {
  return same_document(self, other) && precedes(self.node(), self.start(), other.node(), other.start());
}

// Whether the other's range lies within this one's: on another node, the
// other counts as the whole child of this node through which it is reached.
bool holds(const DocLocation& self, const DocLocation& other) {
  if (!same_document(self, other)) return false;
  uint32_t first = other.start();
  uint32_t last = other.end();
  if (other.node() != self.node()) {
    const DocNode* child = other.node();
    while (child && child->parent() != self.node()) child = child->parent();
    if (!child) return false;
    first = child->index();
    last = first + 1;
  }
  return self.start() <= first && last <= self.end();
}

using Test = bool (*)(const DocLocation& self, const DocLocation& other);

Cell* compare(const char* primitive, void* object, Cell* args, Test test) {
  ScriptSelection* other = selection_argument(primitive, args);
  if (!other) return BAD;
  return script_class::boolean(test(self(object), *other));
}

}  // namespace

Cell* equal(void* object, Cell* args) {
  return compare("selection:=?", object, args, [](const DocLocation& a, const DocLocation& b) { return a.equals(b); });
}

Cell* before(void* object, Cell* args) { return compare("selection:<?", object, args, starts_before); }

Cell* after(void* object, Cell* args) {
  return compare("selection:>?", object, args,
                 [](const DocLocation& a, const DocLocation& b) { return starts_before(b, a); });
}

Cell* before_or_same(void* object, Cell* args) {
  return compare("selection:<=?", object, args,
                 [](const DocLocation& a, const DocLocation& b) { return a.sameStart(b) || starts_before(a, b); });
}

Cell* after_or_same(void* object, Cell* args) {
  return compare("selection:>=?", object, args,
                 [](const DocLocation& a, const DocLocation& b) { return a.sameStart(b) || starts_before(b, a); });
}

Cell* contains(void* object, Cell* args) { return compare("selection:contains?", object, args, holds); }

// On one node the ranges share more than a boundary (or are the same
// caret); on two nodes the shallower holds the deeper, this one counting
// as the deeper at equal depths.
Cell* overlaps(void* object, Cell* args) {
  return compare("selection:overlaps?", object, args, [](const DocLocation& a, const DocLocation& b) {
    if (!same_document(a, b)) return false;
    if (a.node() == b.node())
      return (a.start() == b.start() && a.end() == b.end()) || (b.start() < a.end() && a.start() < b.end());
    return a.node()->depth() < b.node()->depth() ? holds(a, b) : holds(b, a);
  });
}

Cell* adjacent(void* object, Cell* args) {
  return compare("selection:adjacent?", object, args, [](const DocLocation& a, const DocLocation& b) {
    return a.node() == b.node() && (a.start() == b.end() || b.start() == a.end());
  });
}

Cell* same_container(void* object, Cell* args) {
  return compare("selection:same-container?", object, args,
                 [](const DocLocation& a, const DocLocation& b) { return a.node() == b.node(); });
}

}  // namespace selection_methods
