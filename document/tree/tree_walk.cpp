// The generic tree walk of DocLocation (scanText) and the element search
// (findElementInList).
//
// The walk keeps (node, offset, next child) and sets the location before
// every call-back: forward a caret at the offset, backward the unit just
// before it, [offset - 1, offset) (a caret at 0 at the start).
#include "document/tree/doc_location.h"

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"

bool DocLocation::onTextRun(const char*, uint32_t) { return true; }
bool DocLocation::onNonTextRun(DocNode*, uint32_t, uint32_t) { return true; }
int DocLocation::onEnterNode(DocNode*) { return walk_answer::kDescend; }
bool DocLocation::onLeaveNode(DocNode*) { return true; }
void DocLocation::onScanEnd(bool) {}
int DocLocation::filterNode(DocNode* node) { return skip_element_filter(node); }

namespace {

// The state of one walk.
struct Walk {
  bool backward;
  bool visit_hidden;
  bool skip_generated;
  DocNode* bound_node;  // null for an unbounded walk
  uint32_t bound;
  DocNode* node;
  uint32_t offset;
  DocNode* next;  // the next child in the walk direction
};

// The range mark_place gives the location.
uint32_t place_start(const Walk& w) { return !w.backward || w.offset == 0 ? w.offset : w.offset - 1; }

uint32_t stop_of(const Walk& w) {
  if (w.node == w.bound_node) return w.bound;
  return w.backward ? 0 : w.node->length();
}

// Whether the next child stands at the current offset, inside the stop.
bool child_here(const Walk& w, uint32_t stop) {
  DocNode* k = w.next;
  if (!k) return false;
  if (!w.backward) return k->index() <= w.offset && (w.node != w.bound_node || k->index() < stop);
  return k->index() + 1 >= w.offset && k->index() >= stop;
}

void pass_over(Walk& w) {
  DocNode* k = w.next;
  if (!w.backward) {
    w.offset = k->index() + 1;
    w.next = k->next();
  } else {
    w.offset = k->index();
    w.next = k->previous();
  }
}

bool offered_to_enter(const Walk& w, const DocNode* k) {
  if (k->nodeKind() == NodeKind::Typing) return true;
  return k->isVisible() || w.visit_hidden;
}

void descend(Walk& w, DocNode* k) {
  w.node = k;
  if (!w.backward) {
    w.offset = 0;
    w.next = k->firstChild();
  } else {
    w.offset = k->length();
    w.next = k->lastChild();
  }
}

// The text (or positions) between the offset and the next child or stop.
uint32_t run_end(const Walk& w, uint32_t stop) {
  if (!w.backward) {
    uint32_t to = w.next ? w.next->index() : stop;
    return to < stop ? to : stop;
  }
  uint32_t to = w.next ? w.next->index() + 1 : stop;
  return to > stop ? to : stop;
}

}  // namespace

bool DocLocation::textRunCallback(uint32_t to, uint32_t, bool backward) {
  uint32_t from = backward ? end_ : start_;
  uint32_t low = backward ? to : from;
  uint32_t high = backward ? from : to;
  if (low >= high) return true;
  if (!node_->hasText()) {
    bool go_on = onNonTextRun(node_, low, high);
    if (!backward) set(to, to, node_);
    return go_on;
  }
  const CountedString& text = static_cast<TextNode*>(node_)->text();
  // Most runs end at a child's placeholder or at the end of the text, both
  // NULs already; only a run that stops inside the text needs a
  // NUL-terminated copy (the tree's own text stays untouched).
  if (text.at(high) == '\0') return onTextRun(text.data() + low, high - low);
  std::string run(text.data() + low, high - low);
  return onTextRun(run.c_str(), high - low);
}

void DocLocation::scanText(bool bounded, bool backward, bool visit_hidden, bool skip_generated) {
  if (!node_) return;
  Walk w{backward, visit_hidden, skip_generated, nullptr, 0, node_, 0, nullptr};
  if (bounded) {
    w.bound_node = node_;
    w.bound = backward ? start_ : end_;
    w.offset = backward ? end_ : start_;
  } else {
    w.offset = activePosition();
  }
  bool empty = bounded && start_ == end_;
  // Every node of the walk is in the tree of the first one, so only the
  // first mark looks up the root.
  set(place_start(w), w.offset, w.node);
  auto mark_place = [this](const Walk& at) { relocate(at.node, place_start(at), at.offset); };
  if (empty || !onScanStart()) return onScanEnd(empty);
  w.next = backward ? w.node->childBefore(w.offset + (w.node->hasText() ? 0 : 1))
                    : w.node->childAtOrAfter(w.offset);
  for (;;) {
    uint32_t stop = stop_of(w);
    if (child_here(w, stop)) {
      DocNode* k = w.next;
      bool generated = k->hasFlag(node_flag::kGenerated) && k->nodeKind() != NodeKind::Typing;
      if ((w.skip_generated && generated) || !offered_to_enter(w, k)) {
        pass_over(w);
        continue;
      }
      mark_place(w);
      int answer = onEnterNode(k);
      if (answer == walk_answer::kStop) return onScanEnd(false);
      if (answer == walk_answer::kDescend) {
        descend(w, k);
        mark_place(w);
      } else {
        pass_over(w);
      }
      continue;
    }
    bool at_stop = backward ? w.offset <= stop : w.offset >= stop;
    if (!at_stop) {
      uint32_t to = run_end(w, stop);
      mark_place(w);
      if (!textRunCallback(to, stop, backward)) return onScanEnd(false);
      w.offset = to;
      mark_place(w);
      continue;
    }
    if (!w.node->hasText() && stop == 0) {
      mark_place(w);
      if (!onNonTextRun(w.node, 0, 0)) return onScanEnd(false);
    }
    DocNode* parent = w.node->parent();
    if (w.node == w.bound_node || !parent) return onScanEnd(true);
    DocNode* left = w.node;
    w.node = parent;
    w.offset = backward ? left->index() : left->index() + 1;
    w.next = backward ? left->previous() : left->next();
    mark_place(w);
    if (!onLeaveNode(left)) return onScanEnd(false);
  }
}

namespace {
// The list findElementInList searches for, program-wide for the search.
struct ElementList {
  const uint16_t* ids = nullptr;
  uint32_t count = 0;
};
ElementList& current_list() {
  static ElementList list;
  return list;
}
}  // namespace

int skip_element_filter(DocNode* node) {
  const ElementList& list = current_list();
  auto id = static_cast<uint16_t>(node->elementId());
  for (uint32_t i = 0; i < list.count; ++i)
    if (list.ids[i] == id) return filter_answer::kMatch;
  return filter_answer::kLookInside;
}

bool DocLocation::findElementInList(const uint16_t* ids, uint32_t count, bool backward) {
  if (!node_ || !ids || count == 0) return false;
  ElementList saved = current_list();
  current_list() = ElementList{ids, count};
  DocNode* c = nullptr;
  if (!backward) {
    c = childAtEnd();
    if (!c) c = node_->nextAfterSubtree();
  } else {
    c = childBeforeStart();
    if (c && c->firstChild())
      c = c->deepestLastDescendant();
    else if (!c)
      c = node_->previousInTree();
  }
  while (c) {
    int answer = filterNode(c);
    if (answer == filter_answer::kMatch) break;
    if (answer == filter_answer::kSkip)
      c = backward ? (c->previous() ? c->previous() : c->parent()) : c->nextAfterSubtree();
    else
      c = backward ? c->previousInTree() : c->nextInTree();
  }
  current_list() = saved;
  if (!c) return false;
  set(0, 0, c);
  return true;
}
