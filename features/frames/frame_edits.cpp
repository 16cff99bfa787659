// The editing operations of the frame model: split, delete, sizes typed
// or dragged, and the frame properties copied, moved and swapped.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "features/frames/frame_tree.h"

namespace {

// Distances under this count as nothing: a border moved less than 4 from where it was grabbed is
// left alone, and a shared border dropped less than 4 from the far side of a node removes that
// node. A distance of exactly 4 already counts as a real move.
constexpr int kBand = 4;

// Null for a null node and for a frameset alike, so the property operations reject both with one
// test.
FrameLeaf* leaf(FrameNode* node) { return node && node->isFrame() ? static_cast<FrameLeaf*>(node) : nullptr; }

std::unique_ptr<FrameLeaf> new_frame(int depth, FramePlacement placement, FrameSize size) {
  auto frame = std::make_unique<FrameLeaf>();
  frame->depth = depth;
  frame->placement = placement;
  frame->size = size;
  return frame;
}

bool vertical(FrameTree::Edge edge) { return edge == FrameTree::Edge::kLeft || edge == FrameTree::Edge::kRight; }

// True when moving this edge trades room in the direction the node's siblings are laid out: left
// and right for columns, top and bottom for rows. A node placed alone has no direction yet, so
// every edge qualifies.
bool along(const FrameNode& node, FrameTree::Edge edge) {
  if (node.placement == FramePlacement::kColumns) return vertical(edge);
  if (node.placement == FramePlacement::kRows) return !vertical(edge);
  return true;
}

// The fraction of [from, to] that lies before pos.
double fraction(int from, int to, int pos) { return to > from ? static_cast<double>(pos - from) / (to - from) : 0.5; }

}  // namespace

// Splits the selected frame in two. Index 0 is the outer frameset, so the test refuses it together
// with a selection that is not in the list.
bool FrameTree::splitFrame(FramePlacement placement) {
  const int index = indexOf(selected_);
  if (index <= 0 || !selected_->isFrame() || placement == FramePlacement::kAlone) return false;
  beginEdit();
  FrameNode& frame = *selected_;
  // In the direction the frame already lies in, the new half simply becomes its next sibling at
  // the same depth. Otherwise the frame has to be wrapped in a frameset of the other direction.
  if (frame.placement == placement || frame.placement == FramePlacement::kAlone) {
    FrameSize half = frame.size / 2;
    FrameSize rest = frame.size - half;
    // Halving a share count would leave a fraction the list cannot hold:
    // the two halves keep the frame's count and so split its room.
    if (frame.size.kind == FrameSize::kRelative) half = rest = frame.size;
    frame.size = rest;
    frame.placement = placement;
    insertAt(index + 1, adopt(new_frame(frame.depth, placement, half)));
  } else {
    // The frameset takes over the frame's depth, size and placement, so the siblings around it
    // notice nothing. A frame at depth 2 among columns, split into rows, leaves a frameset at
    // depth 2 and two 50% rows at depth 3.
    auto frameset = std::make_unique<FramesetNode>();
    frameset->depth = frame.depth;
    frameset->size = frame.size;
    frameset->placement = frame.placement;
    frameset->columns = placement == FramePlacement::kColumns ? 1 : 0;
    frameset->sizes = "50%,50%";
    frame.depth += 1;
    frame.size = FrameSize::percent(0.5);
    frame.placement = placement;
    // The new half goes in first, while index still names the frame. Putting the frameset at index
    // then pushes both down, giving the order frameset, frame, new half.
    insertAt(index + 1, adopt(new_frame(frame.depth, placement, FrameSize::percent(0.5))));
    insertAt(index, adopt(std::move(frameset)));
  }
  finishEdit(true);
  return true;
}

// Removes the node with everything below it and hands its room to a neighbour. nextTakes matters
// only when there are siblings on both sides; at either end the one neighbour takes it.
bool FrameTree::deleteFrame(FrameNode* node, bool nextTakes) {
  const int index = indexOf(node);
  if (index <= 0) return false;
  int previous = previousSibling(index);
  int next = nextSibling(index);
  // The outer frameset keeps a child, and so does every other one: a
  // frameset left empty would write back as an empty FRAMESET.
  if (previous < 0 && next < 0) return false;
  beginEdit();
  const FrameSize removed = node->size;
  const int removedDepth = node->depth;
  const int end = endOf(index);
  const int parent = parentOf(index);
  // A selection anywhere in the removed range is dropped while indexOf can still place it; a new
  // one is chosen at the end.
  if (selected_ && indexOf(selected_) >= index && indexOf(selected_) < end) selected_ = nullptr;
  eraseRange(index, end);
  // Only positions behind the erased range move: with index 3 and end 6, a next of 6 becomes 3.
  // previous and parent lie before the range and stay valid.
  if (next >= 0) next -= end - index;
  int absorber = -1;
  if ((previous < 0) != (next < 0)) {
    const int neighbour = previous >= 0 ? previous : next;
    const bool onlyChild = previousSibling(neighbour) < 0 && nextSibling(neighbour) < 0;
    if (!onlyChild) {
      list_[neighbour]->size = list_[neighbour]->size + removed;
      absorber = neighbour;
    } else if (removedDepth > 2) {
      // The parent holds one node now: that node takes its place.
      FrameNode& only = *list_[neighbour];
      // The survivor inherits the parent's size and placement, since it now fills the parent's
      // place among the parent's siblings. These are read before the parent is erased, and the
      // survivor's whole subtree moves up one level.
      only.size = list_[parent]->size;
      only.placement = list_[parent]->placement;
      shiftDepth(neighbour, endOf(neighbour), -1);
      if (selected_ == list_[parent]) selected_ = nullptr;
      eraseRange(parent, parent + 1);
      // The parent stood before the survivor, so erasing it moves the survivor one position
      // forward.
      absorber = neighbour - 1;
    } else if (endOf(neighbour) == neighbour + 1) {
      // A single frame left in the outer frameset has no sibling to share with, so it fills
      // everything and loses its direction.
      list_[neighbour]->size = FrameSize::percent(1.0);
      list_[neighbour]->placement = FramePlacement::kAlone;
      absorber = neighbour;
    } else {
      // A frameset left alone in the outer one gives it its children.
      shiftDepth(neighbour + 1, endOf(neighbour), -1);
      if (selected_ == list_[neighbour]) selected_ = nullptr;
      eraseRange(neighbour, neighbour + 1);
      // With the frameset's own entry gone, this position holds its first child.
      absorber = neighbour;
    }
  } else {
    absorber = nextTakes ? next : previous;
    list_[absorber]->size = list_[absorber]->size + removed;
  }
  if (!selected_) {
    // List order puts a frameset before its contents, so when the absorber is a frameset the
    // search ends on the first frame inside it.
    for (int i = std::max(absorber, 0); i < static_cast<int>(list_.size()) && !selected_; ++i)
      if (list_[i]->isFrame()) selected_ = list_[i];
  }
  finishEdit(true);
  return true;
}

// Gives the selected node the typed size at the expense of one neighbour, the next one or, for the
// last node, the previous. Returns false and changes nothing when the text or the room does not
// allow it.
bool FrameTree::setFrameSizeText(const std::string& text) {
  const int index = indexOf(selected_);
  if (index <= 0) return false;
  int sibling = nextSibling(index);
  if (sibling < 0) sibling = previousSibling(index);
  if (sibling < 0) return false;
  const int number = frame_size_number(text.c_str());
  const FrameSize parsed = FrameSize::parse(text.c_str());
  const bool relative = parsed.kind == FrameSize::kRelative;
  // Zero and negative numbers are refused, except for a relative size, which then counts as one
  // share.
  if (number <= 0 && !relative) return false;
  const int extent = parentExtent(index);
  FrameSize wanted{};
  switch (static_cast<FrameSize::Kind>(parsed.kind)) {
    case FrameSize::kPercent:
      // Percentages are held as fractions, so a typed 25 becomes 0.25.
      wanted = {number / 100.0, FrameSize::kPercent, extent};
      break;
    case FrameSize::kPixels:
      wanted = {static_cast<double>(number), FrameSize::kPixels, extent};
      break;
    case FrameSize::kRelative: {
      long long fixed = 0, shares = std::max(number, 1);
      for (int child : childrenOf(parentOf(index))) {
        // The selected node takes part with its typed share count, not its former size.
        if (child == index) continue;
        const FrameSize& size = list_[child]->size;
        if (size.kind == FrameSize::kRelative)
          shares += static_cast<long long>(std::clamp(size.value, 0.0, 1e9));
        else
          fixed += size.pixels();
      }
      // Pixels per share: with an extent of 600, one sibling fixed at 200 and another of one
      // share, typing three shares gives (600 - 200) / 4 = 100. When the fixed siblings exceed the
      // extent the result is held at 0.
      const long long share = std::max(0LL, (extent - fixed) / shares);
      wanted = {static_cast<double>(std::max(number, 1)), FrameSize::kRelative, static_cast<int32_t>(share)};
      break;
    }
  }
  FrameNode& other = *list_[sibling];
  const FrameSize combined = selected_->size + other.size;
  // The pair can only redistribute what it already has. Nodes of 300 and 200 pixels allow 350,
  // leaving the neighbour 150, but not 600.
  if (wanted > combined) return false;
  beginEdit();
  selected_->size = wanted;
  other.size = other.size.withPixels(combined.pixels() - wanted.pixels());
  finishEdit(true);
  return true;
}

bool FrameTree::setFrameProperties(const FrameProperties& props) {
  FrameLeaf* frame = leaf(selected_);
  // Unchanged properties return before beginEdit, so no edit is started for them.
  if (!frame || frame->props == props) return false;
  beginEdit();
  frame->props = props;
  finishEdit(false);
  return true;
}

bool FrameTree::copyFrameProperties(FrameNode* from, FrameNode* to) {
  FrameLeaf* a = leaf(from);
  FrameLeaf* b = leaf(to);
  if (!a || !b || a == b || a->props == b->props) return false;
  beginEdit();
  b->props = a->props;
  finishEdit(false);
  return true;
}

bool FrameTree::moveFrameProperties(FrameNode* from, FrameNode* to) {
  FrameLeaf* a = leaf(from);
  FrameLeaf* b = leaf(to);
  if (!a || !b || a == b) return false;
  // Equal properties are a reason to stop only when both are empty; otherwise the move still has
  // to clear the source.
  if (a->props == b->props && a->props == FrameProperties{}) return false;
  beginEdit();
  b->props = a->props;
  a->props = FrameProperties{};
  finishEdit(false);
  return true;
}

bool FrameTree::swapFrameProperties(FrameNode* first, FrameNode* second) {
  FrameLeaf* a = leaf(first);
  FrameLeaf* b = leaf(second);
  if (!a || !b || a == b || a->props == b->props) return false;
  beginEdit();
  std::swap(a->props, b->props);
  finishEdit(false);
  return true;
}

FrameNode* FrameTree::nextFrame(bool forward) const {
  const int n = static_cast<int>(list_.size());
  if (n < 2) return nullptr;
  // Without a selection in the list the search starts from the outer frameset.
  const int from = std::max(indexOf(selected_), 0);
  for (int step = 1; step <= n; ++step) {
    // The second modulo keeps backward steps in range: from 0 with 5 nodes, -1 becomes 4. The last
    // step returns to the start, so a sole frame that is selected finds itself.
    const int i = ((forward ? from + step : from - step) % n + n) % n;
    if (list_[i]->isFrame()) return list_[i];
  }
  return nullptr;
}

// ---- dragging a border ----

std::string FrameTree::dragBorderPreview(FramePoint start, FramePoint end) const {
  // The drop is played out on a cloned tree, so the real nodes and selection stay untouched while
  // the text shows the size the drop would give.
  FrameTree trial;
  trial.recording_ = false;
  trial.width_ = width_;
  trial.height_ = height_;
  FrameNode* chosen = nullptr;
  for (const FrameNode* node : list_) {
    trial.list_.push_back(trial.adopt(node->clone()));
    if (node == selected_) chosen = trial.list_.back();
  }
  trial.selected_ = chosen;
  trial.dropBorder(start, end);
  FrameNode* shown = trial.selected_ ? trial.selected_ : chosen;
  // The drop may have deleted the chosen clone, so its size is read only if it is still in the
  // list.
  return shown && trial.indexOf(shown) >= 0 ? shown->size.text() : "";
}

bool FrameTree::dropBorder(FramePoint start, FramePoint end) {
  // The start point alone decides which border is meant; the end point supplies only the new
  // position.
  const int owner = borderNode(start.x, start.y, 1);
  if (owner < 0) return false;
  const Edge edge = edgeOf(*list_[owner], start.x, start.y);
  const int pos = vertical(edge) ? end.x : end.y;
  if (along(*list_[owner], edge)) return dropAlong(owner, edge, pos);
  return dropAcross(owner, edge, pos);
}

// A far border with a sibling behind it moves room between the two nodes. Any other border cuts a
// new frame out of the node itself, on the dragged side.
bool FrameTree::dropAlong(int owner, Edge edge, int pos) {
  FrameNode& node = *list_[owner];
  const bool far = edge == Edge::kRight || edge == Edge::kBottom;
  const bool across = vertical(edge);
  const int sibling = nextSibling(owner);
  const FrameRect& r = node.rect;
  const int lo = across ? r.left : r.top;
  const int hi = across ? r.right : r.bottom;
  if (far && sibling >= 0) {
    const FrameRect in = innerRect(*list_[parentOf(owner)]);
    FrameNode& next = *list_[sibling];
    // The first and last siblings are measured from the parent's inner rectangle instead of their
    // own edges.
    const int near = previousSibling(owner) < 0 ? (across ? in.left : in.top) : lo;
    const int end = nextSibling(sibling) < 0 ? (across ? in.right : in.bottom)
                                             : (across ? next.rect.right : next.rect.bottom);
    // Pushed against the near end, the border squeezes the node out and the next one takes its
    // room; against the far end, the next one goes.
    if (pos - near < kBand) return deleteFrame(&node, true);
    if (end - pos < kBand) return deleteFrame(&next);
    beginEdit();
    const FrameSize combined = node.size + next.size;
    // With near 100, end 500 and a drop at 200, the fraction is 0.25: of 400 pixels together the
    // node gets 100 and the next one the remaining 300, so truncation loses nothing.
    const int mine = static_cast<int>(combined.pixels() * fraction(near, end, pos));
    node.size = node.size.withPixels(mine);
    next.size = next.size.withPixels(combined.pixels() - mine);
    finishEdit(true);
    return true;
  }
  const int from = far ? hi : lo;
  if (std::abs(pos - from) < kBand) return false;
  pos = std::clamp(pos, lo, hi);
  // Between 0 and 400, a far edge dragged to 300 and a near edge dragged to 100 both leave the
  // node 0.75 of its size.
  const double kept = far ? fraction(lo, hi, pos) : 1.0 - fraction(lo, hi, pos);
  beginEdit();
  const FrameSize former = node.size;
  const FramePlacement direction = across ? FramePlacement::kColumns : FramePlacement::kRows;
  if (node.placement == FramePlacement::kAlone) node.placement = direction;
  node.size = former * kept;
  FrameNode* made = adopt(new_frame(node.depth, direction, former - node.size));
  const bool ownerSelected = selected_ == &node;
  // The far side means behind the node's whole subtree, not just behind its own entry.
  insertAt(far ? endOf(owner) : owner, made);
  if (!ownerSelected) selected_ = made;
  finishEdit(true);
  return true;
}

// The edge runs across the direction of the siblings, so the cut goes through their whole parent:
// a new frameset wraps the parent and a new frame on the dragged side.
bool FrameTree::dropAcross(int owner, Edge edge, int pos) {
  const int parent = parentOf(owner);
  if (parent < 0) return false;
  const bool vertical_strip = vertical(edge);
  const bool near = edge == Edge::kLeft || edge == Edge::kTop;
  const FrameRect in = innerRect(*list_[parent]);
  const int lo = vertical_strip ? in.left : in.top;
  const int hi = vertical_strip ? in.right : in.bottom;
  const FrameRect& r = list_[owner]->rect;
  const int from = vertical_strip ? (near ? r.left : r.right) : (near ? r.top : r.bottom);
  if (std::abs(pos - from) < kBand) return false;
  pos = std::clamp(pos, lo, hi);
  const double kept = near ? 1.0 - fraction(lo, hi, pos) : fraction(lo, hi, pos);
  beginEdit();
  FrameNode& former = *list_[parent];
  const FramePlacement direction = vertical_strip ? FramePlacement::kColumns : FramePlacement::kRows;
  auto frameset = std::make_unique<FramesetNode>();
  // Depth, size and placement are copied before the parent is shifted down and given its share;
  // afterwards the old values would be gone.
  frameset->depth = former.depth;
  frameset->size = former.size;
  frameset->placement = former.placement;
  frameset->columns = vertical_strip ? 1 : 0;
  const int end = endOf(parent);
  shiftDepth(parent, end, 1);
  former.size = FrameSize::percent(kept);
  former.placement = direction;
  FrameNode* made = adopt(new_frame(former.depth, direction, FrameSize::percent(1.0 - kept)));
  // The new frame goes in before the wrapping frameset, while parent and end are still correct
  // positions.
  insertAt(near ? parent : end, made);
  // The page's outer FRAMESET stays the outer one: what it was read from
  // goes with it, so its attributes are not written twice.
  if (parent == 0) std::swap(frameset->source, former.source);
  insertAt(parent, adopt(std::move(frameset)));
  selected_ = made;
  finishEdit(true);
  return true;
}
