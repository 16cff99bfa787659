// Document: moving content and nodes within a document or between two,
// with the declarations they use.  These edits reverse earlier ones by
// reusing the same node objects.
#include "document/model/document.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/entity_clash.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"

namespace {

MarkedSectionNode* as_marked_section(DocNode* node) {
  return node && node->nodeKind() == NodeKind::MarkedSection ? static_cast<MarkedSectionNode*>(node) : nullptr;
}

// The positions a node's content takes up: its text, or its children.
uint32_t position_span(const DocNode* node) {
  if (node->hasText()) return node->length();
  DocNode* last = node->lastChild();
  return last ? last->index() + 1 : 0;
}

// The node alone, without its content: first and end of a transfer.
DocNode* after_own(DocNode* node) { return node->nextInTree(); }

// A location in a root's watch list for the length of a block.
class Watching {
 public:
  Watching(DocNode* node, uint32_t start, uint32_t end) : location_(new DocLocation(node, start, end)) {
    if (location_->root()) location_->root()->addWatcher(location_);
  }
  ~Watching() {
    if (location_->root()) location_->root()->removeWatcher(location_);
    delete location_;
  }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
  DocLocation& operator*() { return *location_; }

 private:
  DocLocation* location_;
};

}  // namespace

// Where takeNodeOut takes a node from, noted before it goes: after a join
// its content starts at `at` in `holder` (the previous sibling); after an
// unwrap it fills [at, at + span) of `holder` (the parent).
struct TakenNodePlace {
  DocNode* holder = nullptr;
  uint32_t at = 0;
  uint32_t span = 0;
  bool join = false;

  static TakenNodePlace of(DocNode* node, bool join) {
    if (!node) return {};
    if (join) {
      DocNode* previous = node->previous();
      return previous ? TakenNodePlace{previous, position_span(previous), 0, true} : TakenNodePlace{};
    }
    return {node->parent(), node->index(), position_span(node), false};
  }
};

Document& Document::targetOf(Document* other) { return other ? *other : *this; }

// Across documents the range travels through a temporary root: extracted,
// its declarations transferred, inserted at the target.  A failure puts
// the content and the declarations back where they were.
void Document::moveRangeTo(DocLocation& location, DocLocation& target, Document* other) {
  if (location.start() == location.end()) return;
  if (&targetOf(other) == this) {
    location.moveRangeTo(target);
    return;
  }
  // A reference whose entity the other document declares otherwise
  // refuses the move before anything changes.
  if (DocNode* first = location.firstChildInRange())
    refuse_entity_clashes(*this, first, location.lastChildInRange()->nextAfterSubtree(), *other);
  if (failure_pending()) return;
  std::unique_ptr<DocRootNode> temp(new DocRootNode(nullptr));
  location.extractInto(temp.get());
  bool done = catch_frame(
      [&] {
        if (temp->firstChild()) transferDeclarations(*this, temp->firstChild(), nullptr, *other, true, true);
      },
      [&] { roll_back([&] { location.insertFragment(temp.get()); }); });
  if (!done) return;
  catch_frame([&] { target.insertFragment(temp.get()); },
              [&] {
                roll_back([&] {
                  if (temp->firstChild())
                    transferDeclarations(*other, temp->firstChild(), nullptr, *this, true, true);
                  location.insertFragment(temp.get());
                });
              });
}

// The node at the location leaves its place by joining or unwrapping;
// its own declarations go to the target first when that is another
// document.  Answers the detached node, or null when nothing moved.
DocNode* Document::takeNodeOut(DocLocation& location, Document& target, bool join) {
  DocNode* node = location.node();
  // A reference never leaves its place this way (the location refuses).
  if (!node || node->isReference() || (join && !node->previous())) return nullptr;
  if (&target == this) return join ? joinAt(location) : unwrapAt(location);
  transferDeclarations(*this, node, after_own(node), target, true, false);
  bool done = catch_frame(
      [&] {
        if (join)
          location.joinNodeWithPrevious();
        else
          location.unwrapNode();
      },
      [&] { roll_back([&] { takeDeclarationsBack(node, target); }); });
  return done ? node : nullptr;
}

// The node's own declarations went to the target uncounted; they come
// back counted there first, so that releasing them drops the entries the
// transfer made.
void Document::takeDeclarationsBack(DocNode* node, Document& target) {
  target.addNodeUses(node);
  transferDeclarations(target, node, after_own(node), *this, true, true);
}

// The inverse of takeNodeOut: the node goes back by splitting the previous
// sibling where its content begins, or by wrapping the content it left in
// its parent (steps that reuse the room the node left behind); its own
// uses count here again, its declarations coming back from the target.
void Document::putNodeBack(DocNode* node, const TakenNodePlace& place, Document& target) {
  DocLocation at(place.holder, place.at, place.at + place.span);
  if (place.join)
    at.splitNode(node);
  else
    at.surroundWith(node);
  if (&target == this)
    addNodeUses(as_marked_section(node));
  else
    takeDeclarationsBack(node, target);
}

// The node taken out at a goes in by `place_in`; a failure there puts it
// back where it was, with its counts, and a where it stood.
void Document::reinsertNode(DocLocation& a, Document& target, bool join,
                            const std::function<void(DocNode*)>& place_in) {
  TakenNodePlace place = TakenNodePlace::of(a.node(), join);
  const DocLocation a_was(a);
  DocNode* node = takeNodeOut(a, target, join);
  if (!node) return;
  catch_frame([&] { place_in(node); },
              [&] {
                roll_back([&] { putNodeBack(node, place, target); });
                a.assignFields(a_was);
              });
}

namespace {

// Inserts at the start of b's range; b then selects the node (a failed
// insertion leaves b alone).
void insert_at_start(Document& target, DocLocation& b, DocNode* node) {
  DocLocation at(b);
  at.collapse(false);
  target.insertNodeAt(at, node);
  b.assignFields(at);
}

}  // namespace

void Document::joinAndReinsert(DocLocation& a, DocLocation& b, Document* other) {
  Document& target = targetOf(other);
  reinsertNode(a, target, true, [&](DocNode* node) { insert_at_start(target, b, node); });
}

void Document::unwrapAndReinsert(DocLocation& a, DocLocation& b, Document* other) {
  Document& target = targetOf(other);
  reinsertNode(a, target, false, [&](DocNode* node) { insert_at_start(target, b, node); });
}

void Document::rewrapRange(DocLocation& a, DocLocation& b, Document* other) {
  Document& target = targetOf(other);
  reinsertNode(a, target, false, [&](DocNode* node) { target.surroundRange(b, node); });
}

void Document::rewrapAsSplit(DocLocation& a, DocLocation& b, Document* other) {
  Document& target = targetOf(other);
  reinsertNode(a, target, false, [&](DocNode* node) { target.splitAtCounted(b, node); });
}

// In one document A's range goes to a caret at B's end and B's range to a
// caret where A's range was; live carets keep both places right.
void Document::swapRanges(DocLocation& a, DocLocation& b, Document* other) {
  if (a.isCaret() && b.isCaret()) return;
  Document& target = targetOf(other);
  if (&target == this) {
    Watching bEnd(b.node(), b.end(), b.end());
    Watching aEnd(a.node(), a.end(), a.end());
    Watching bRange(b.node(), b.start(), b.end());
    a.moveRangeTo(*bEnd);
    (*bRange).moveRangeTo(*aEnd);
    return;
  }
  swapRangesAcross(a, b, target);
}

namespace {

// The own uses of every node below a top, as (is parameter, id).
std::vector<std::pair<bool, uint16_t>> uses_below(const DocNode* top) {
  std::vector<std::pair<bool, uint16_t>> uses;
  for (const DocNode* n = top->nextInTreeWithin(top); n; n = n->nextInTreeWithin(top)) {
    if (n->nodeKind() == NodeKind::EntityRef) uses.emplace_back(false, static_cast<const EntityRefNode*>(n)->entityId());
    if (const MarkedSectionNode* ms = as_marked_section(const_cast<DocNode*>(n)))
      for (uint32_t i = 0; i < ms->parameterCount(); ++i) uses.emplace_back(true, ms->parameterAt(i));
  }
  return uses;
}

}  // namespace

// Both ranges are cut out first, their declarations counted where they go,
// then each is inserted at the other's place; the old uses are released
// only when everything is in place.  Every failure puts back what was
// done, with steps that reuse the room the content left behind.
void Document::swapRangesAcross(DocLocation& a, DocLocation& b, Document& target) {
  std::unique_ptr<DocRootNode> fromA(new DocRootNode(nullptr));
  std::unique_ptr<DocRootNode> fromB(new DocRootNode(nullptr));
  a.extractInto(fromA.get());
  if (!catch_frame([&] { b.extractInto(fromB.get()); }, [&] { roll_back([&] { a.insertFragment(fromA.get()); }); })) return;
  auto usesA = uses_below(fromA.get());
  auto usesB = uses_below(fromB.get());
  int step = 0;  // what is done: 1 A's declarations, 2 B's, 3 B in A, 4 A in B
  bool done = catch_frame(
      [&] {
        if (fromA->firstChild()) transferDeclarations(*this, fromA->firstChild(), nullptr, target, false, true);
        step = 1;
        if (fromB->firstChild()) transferDeclarations(target, fromB->firstChild(), nullptr, *this, false, true);
        step = 2;
        a.insertFragment(fromB.get());
        step = 3;
        b.insertFragment(fromA.get());
        step = 4;
      },
      [&] {
        roll_back([&] {
          if (step >= 3) a.extractInto(fromB.get());
          if (step >= 2 && fromB->firstChild())
            transferDeclarations(*this, fromB->firstChild(), nullptr, target, true, false);
          if (step >= 1 && fromA->firstChild())
            transferDeclarations(target, fromA->firstChild(), nullptr, *this, true, false);
          b.insertFragment(fromB.get());
          a.insertFragment(fromA.get());
        });
      });
  if (!done) return;
  for (auto [parameter, id] : usesA)
    parameter ? releaseParameterEntityUse(id) : releaseEntityUse(id);
  for (auto [parameter, id] : usesB)
    parameter ? target.releaseParameterEntityUse(id) : target.releaseEntityUse(id);
}

// The two nodes change places; each keeps its own declarations valid in
// the document it lands in (children stay where they were).
void Document::replaceNodeFrom(DocLocation& a, DocLocation& b, Document* other) {
  Document& target = targetOf(other);
  DocNode* x = a.node();
  DocNode* y = b.node();
  if (!x || !y || x == y) return;
  if (&target != this) {
    transferDeclarations(*this, x, after_own(x), target, true, true);
    bool done = catch_frame([&] { transferDeclarations(target, y, after_own(y), *this, true, true); },
                            [&] { roll_back([&] { transferDeclarations(target, x, after_own(x), *this, true, true); }); });
    if (!done) return;
    if (b.root()) b.root()->notifySwap(DocLocation(b), x);
  }
  a.swapNode(y);
  b.setNode(x);
}

// Exchanges the parameter lists and declared statuses of two marked
// sections.  Across documents each list travels as a parameter-only copy,
// counted where it lands before the old uses are released.
void Document::exchangeMarkedSectionParameters(DocLocation& a, DocLocation& b, Document* other) {
  MarkedSectionNode* x = as_marked_section(a.node());
  MarkedSectionNode* y = as_marked_section(b.node());
  if (!x || !y) return;
  Document& target = targetOf(other);
  std::unique_ptr<MarkedSectionNode> xs(x->copy());
  std::unique_ptr<MarkedSectionNode> ys(y->copy());
  if (&target != this) {
    transferDeclarations(*this, xs.get(), nullptr, target, false, true);
    bool done = catch_frame([&] { transferDeclarations(target, ys.get(), nullptr, *this, false, true); },
                            [&] { roll_back([&] { target.releaseNodeUses(xs.get()); }); });
    if (!done) return;
    releaseNodeUses(x);
    target.releaseNodeUses(y);
  }
  x->setParameterCount(ys->parameterCount());
  for (uint32_t i = 0; i < ys->parameterCount(); ++i) x->setParameterAt(i, ys->parameterAt(i));
  y->setParameterCount(xs->parameterCount());
  for (uint32_t i = 0; i < xs->parameterCount(); ++i) y->setParameterAt(i, xs->parameterAt(i));
  uint16_t status = x->declaredStatus();
  x->setDeclaredStatus(y->declaredStatus());
  y->setDeclaredStatus(status);
  x->updateEffectiveStatus(parameters_);
  y->updateEffectiveStatus(target.parameters_);
}
