#include "document/tree/visible_positions.h"

#include <vector>

#include "document/tree/doc_node.h"

namespace {
std::vector<uint8_t>& stack() {
  static std::vector<uint8_t> states = [] {
    std::vector<uint8_t> s;
    s.reserve(32);
    return s;
  }();
  return states;
}

constexpr uint8_t kBoth = position_state_bit::kVisible | position_state_bit::kCounts;

bool is_typing(const DocNode* n) { return n && n->nodeKind() == NodeKind::Typing; }
bool is_markup(const DocNode* n) { return n->isMarkupNode(); }
uint32_t text_between(const DocNode* n, uint32_t from, uint32_t to) {
  return n->hasText() && to > from ? to - from : 0;
}

// The child of a at or after the offset.  When b lies below a it is found
// from b's side, stepping back over the children the walk passes anyway:
// a parent of thousands of children is not scanned from its first.
const DocNode* child_toward(const DocNode* a, uint32_t offset, const DocNode* b) {
  const DocNode* c = b;
  while (c && c->parent() != a) c = c->parent();
  if (!c || c->index() < offset) return a->childAtOrAfter(offset);
  while (c->previous() && c->previous()->index() >= offset) c = c->previous();
  return c;
}

// Walks forward from (a, offset_a) to (b, offset_b), which must not come
// before it, counting visible positions.
int64_t count_forward(const DocNode* a, uint32_t offset_a, const DocNode* b, uint32_t offset_b) {
  position_state_build(a);
  const DocNode* node = a;
  uint32_t point = offset_a;
  const DocNode* child = child_toward(a, offset_a, b);
  int64_t count = 0;
  for (;;) {
    uint8_t state = position_state_top();
    if (node == b && (!child || child->index() >= offset_b)) {
      if ((state & kBoth) == kBoth) count += text_between(node, point, offset_b);
      return count;
    }
    if (child) {
      if ((state & kBoth) == kBoth) count += text_between(node, point, child->index());
      if (is_typing(child) && is_typing(child->next())) {
        point = child->next()->index() + 1;
        child = child->next()->next();
        continue;
      }
      if (is_markup(child)) {
        position_state_push(child);
        if ((position_state_top() & position_state_bit::kVisible) &&
            (state & position_state_bit::kCounts))
          ++count;
        node = child;
        point = 0;
        child = node->firstChild();
        continue;
      }
      if (child->isVisible() && (state & kBoth) == kBoth) ++count;
      point = child->index() + 1;
      child = child->next();
      continue;
    }
    // The end of the node: its trailing text, then leaving it.
    if ((state & kBoth) == kBoth) count += text_between(node, point, node->length());
    if (!node->parent()) return count;  // b was not ahead
    position_state_pop();
    if ((state & position_state_bit::kVisible) &&
        (position_state_top() & position_state_bit::kCounts))
      ++count;
    point = node->index() + 1;
    child = node->next();
    node = node->parent();
  }
}
// Climbs from a hidden place to the nearest visible ancestor, leaving the
// walk after (forward) or before (backward) the hidden node.
void climb_to_visible(DocPosition& at, bool forward) {
  position_state_build(at.node);
  while (!(position_state_top() & position_state_bit::kVisible) && at.node->parent()) {
    at.offset = at.node->index() + (forward ? 1 : 0);
    at.node = at.node->parent();
    position_state_pop();
  }
}

// Consumes `text` positions of a counted run; true when the move ends in it.
bool consume_text(DocPosition& at, int64_t& left, uint32_t text, bool forward) {
  if (text >= left) {
    at.offset = forward ? at.offset + static_cast<uint32_t>(left) : at.offset - static_cast<uint32_t>(left);
    left = 0;
    return true;
  }
  left -= text;
  at.offset = forward ? at.offset + text : at.offset - text;
  return false;
}

int64_t advance_position(DocPosition& at, int64_t n) {
  climb_to_visible(at, true);
  int64_t left = n;
  // The child at or after the place, carried along the walk: looking it up
  // afresh at every step costs the parent's children before it.
  DocNode* child = at.node->childAtOrAfter(at.offset);
  while (left > 0) {
    uint8_t state = position_state_top();
    bool text_counts = (state & kBoth) == kBoth;
    uint32_t stop = child ? child->index() : at.node->length();
    uint32_t text = text_counts ? text_between(at.node, at.offset, stop) : 0;
    if (text > 0 && consume_text(at, left, text, true)) return 0;
    at.offset = stop;
    if (child && is_typing(child) && is_typing(child->next())) {
      at.offset = child->next()->index() + 1;
      child = child->next()->next();
    } else if (child && is_markup(child)) {
      position_state_push(child);
      if ((position_state_top() & position_state_bit::kVisible) && (state & position_state_bit::kCounts))
        --left;
      at = {child, 0};
      child = child->firstChild();
    } else if (child) {
      if (child->isVisible() && text_counts) --left;
      at.offset = child->index() + 1;
      child = child->next();
    } else {
      if (!at.node->parent()) return left;  // the end of the document
      position_state_pop();
      if ((state & position_state_bit::kVisible) && (position_state_top() & position_state_bit::kCounts))
        --left;
      child = at.node->next();
      at = {at.node->parent(), at.node->index() + 1};
    }
  }
  return 0;
}

int64_t retreat_position(DocPosition& at, int64_t n) {
  climb_to_visible(at, false);
  int64_t left = n;
  // The last child before the place, carried along the walk likewise.
  DocNode* child = at.node->childBefore(at.offset);
  while (left > 0) {
    uint8_t state = position_state_top();
    bool text_counts = (state & kBoth) == kBoth;
    uint32_t stop = child ? child->index() + 1 : 0;
    uint32_t text = text_counts ? text_between(at.node, stop, at.offset) : 0;
    if (text > 0 && consume_text(at, left, text, false)) return 0;
    at.offset = stop;
    if (child && is_typing(child) && is_typing(child->previous())) {
      at.offset = child->previous()->index();
      child = child->previous()->previous();
    } else if (child && is_markup(child)) {
      position_state_push(child);
      if ((position_state_top() & position_state_bit::kVisible) && (state & position_state_bit::kCounts))
        --left;
      at = {child, child->length()};
      child = child->lastChild();
    } else if (child) {
      if (child->isVisible() && text_counts) --left;
      at.offset = child->index();
      child = child->previous();
    } else {
      if (!at.node->parent()) return left;  // the start of the document
      position_state_pop();
      if ((state & position_state_bit::kVisible) && (position_state_top() & position_state_bit::kCounts))
        --left;
      child = at.node->previous();
      at = {at.node->parent(), at.node->index()};
    }
  }
  return 0;
}
}  // namespace

int64_t move_position(DocPosition& position, int64_t n) {
  if (n > 0) return advance_position(position, n);
  if (n < 0) return -retreat_position(position, -n);
  return 0;
}

void position_state_reset() {
  stack().clear();
  stack().push_back(kBoth);
}

void position_state_push(const DocNode* node) {
  uint8_t top = stack().empty() ? kBoth : stack().back();
  uint8_t state = 0;
  if ((top & position_state_bit::kVisible) && node->isVisible()) state |= position_state_bit::kVisible;
  ContentShownTest shown = content_shown_test();
  if ((top & position_state_bit::kCounts) && (!shown || shown(node)))
    state |= position_state_bit::kCounts;
  stack().push_back(state);
}

void position_state_pop() {
  if (stack().size() > 1) stack().pop_back();
}

uint8_t position_state_top() { return stack().empty() ? kBoth : stack().back(); }

void position_state_build(const DocNode* node) {
  std::vector<const DocNode*> path;
  for (const DocNode* n = node; n; n = n->parent()) path.push_back(n);
  position_state_reset();
  for (auto it = path.rbegin(); it != path.rend(); ++it) position_state_push(*it);
}

int64_t comparePositions(const DocNode* a, uint32_t offset_a, const DocNode* b, uint32_t offset_b) {
  int64_t order = DocNode::comparePositions(a, offset_a, b, offset_b);
  if (order == 0) return 0;
  if (order < 0) return count_forward(a, offset_a, b, offset_b);
  return -count_forward(b, offset_b, a, offset_a);
}
