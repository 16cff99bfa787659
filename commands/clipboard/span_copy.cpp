#include "commands/clipboard/span_copy.h"

#include <memory>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/catch_frame.h"
#include "views/window/selection_span.h"

namespace {

// How a place of the original range reads in its copy: the copy leaves
// the window's own nodes (affixes) out, so nodes are matched by walking
// both trees side by side, and offsets lose one for each affix before
// them.
class CopyMap {
 public:
  CopyMap(const DocLocation& covering, DocRootNode* copyRoot) : covering_(covering), copyRoot_(copyRoot) {}

  DocNode* node(DocNode* original) const {
    if (original == covering_.node()) return copyRoot_;
    DocNode* from = covering_.node()->childAtOrAfter(covering_.start());
    DocNode* last = covering_.lastChildInRange();
    DocNode* end = last ? last->nextAfterSubtree() : nullptr;
    DocNode* to = copyRoot_->firstChild();
    for (; from && to && from != end; from = from->nextInTree()) {
      if (from->adjustsLocations()) continue;
      if (from == original) return to;
      to = to->nextInTreeWithin(copyRoot_);
    }
    return nullptr;
  }

  uint32_t offset(DocNode* original, uint32_t at) const {
    uint32_t first = original == covering_.node() ? covering_.start() : 0;
    uint32_t generated = 0;
    for (DocNode* c = original->firstChild(); c; c = c->next())
      if (c->adjustsLocations() && c->index() >= first && c->index() < at) ++generated;
    return at - first - generated;
  }

 private:
  const DocLocation& covering_;
  DocRootNode* copyRoot_;
};

struct CopyPiece {
  DocNode* node;
  uint32_t start;
  uint32_t end;
};

// The ranges of the copy outside the span: after the last place, level by
// level up to the copy's root, then before the first place the same way.
// Each lies in one node; none contains a node another one lies in.
std::vector<CopyPiece> outside_pieces(const DocLocation& covering, const SpanEnds& ends, const CopyMap& map) {
  std::vector<CopyPiece> pieces;
  DocNode* top = covering.node();
  DocNode* node = ends.endNode;
  uint32_t at = ends.endOffset;
  for (;;) {
    DocNode* copy = map.node(node);
    if (!copy) return {};
    pieces.push_back({copy, map.offset(node, at), content_span(copy)});
    if (node == top) break;
    at = node->index() + 1;
    node = node->parent();
  }
  node = ends.startNode;
  at = ends.startOffset;
  for (;;) {
    DocNode* copy = map.node(node);
    if (!copy) return {};
    pieces.push_back({copy, 0, map.offset(node, at)});
    if (node == top) break;
    at = node->index();
    node = node->parent();
  }
  return pieces;
}

}  // namespace

Document* copy_span(Document& document, const DocLocation& covering, const SpanEnds& ends) {
  DocLocation range(covering);
  std::unique_ptr<Document> copy(document.copyRange(range, nullptr, nullptr));
  if (!copy) return nullptr;
  CopyMap map(covering, copy->root());
  std::vector<CopyPiece> pieces = outside_pieces(covering, ends, map);
  bool trimmed = catch_frame([&] {
    for (const CopyPiece& piece : pieces) {
      if (piece.start >= piece.end) continue;
      DocLocation outside(piece.node, piece.start, piece.end);
      copy->deleteAt(outside);
    }
  });
  return trimmed ? copy.release() : nullptr;
}
