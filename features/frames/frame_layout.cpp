// Layout of the frame model in the drawing area, and its hit tests.
#include <algorithm>
#include <cmath>

#include "features/frames/frame_tree.h"

namespace {

constexpr int kBand = 4;  // the width of a node's border band

// Rounded to the nearest pixel, halves up; edges of absurd sizes stay far
// off the area but within reach of the arithmetic on them.
int round_half_up(double v) {
  constexpr double kFar = 1 << 28;
  // The clamp works on the double before the cast, because casting a double outside the range of
  // int is undefined. 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int>(std::clamp(std::floor(v + 0.5), -kFar, kFar));
}

bool is_vertical(FrameTree::Edge edge) { return edge == FrameTree::Edge::kLeft || edge == FrameTree::Edge::kRight; }

// Whether a strip on that edge runs across the node's placement (it then
// belongs to the parent's extent, not to the node's siblings).
bool crosses(const FrameNode& node, FrameTree::Edge edge) {
  if (edge == FrameTree::Edge::kNone) return false;
  // Columns lie side by side, so a top or bottom strip runs across all of them. For kAlone the
  // result is false on every edge.
  if (node.placement == FramePlacement::kColumns) return !is_vertical(edge);
  if (node.placement == FramePlacement::kRows) return is_vertical(edge);
  return false;
}

FrameRect strip_of(const FrameRect& r, FrameTree::Edge edge) {
  switch (edge) {
    case FrameTree::Edge::kLeft:
      return {r.left, r.top, r.left + kBand, r.bottom};
    case FrameTree::Edge::kRight:
      return {r.right - kBand, r.top, r.right, r.bottom};
    case FrameTree::Edge::kTop:
      return {r.left, r.top, r.right, r.top + kBand};
    case FrameTree::Edge::kBottom:
      return {r.left, r.bottom - kBand, r.right, r.bottom};
    case FrameTree::Edge::kNone:
      break;
  }
  return {};
}

}  // namespace

FrameRect FrameTree::innerRect(const FrameNode& node) const {
  return {node.rect.left + kBand, node.rect.top + kBand, node.rect.right - kBand, node.rect.bottom - kBand};
}

void FrameTree::layout(int width, int height) {
  // Sizes far past any screen only make the arithmetic overflow.
  constexpr int kMost = 1 << 20;
  // The size is kept because finishEdit() and restore() lay the tree out again with it. A negative
  // size becomes 0.
  width_ = std::clamp(width, 0, kMost);
  height_ = std::clamp(height, 0, kMost);
  if (!list_.empty()) layoutNode(0, {0, 0, width_, height_});
}

// Stores the node's rectangle, then divides the area inside its border band among the children and
// recurses. The totals are set first, since pixels() multiplies by them: two 50% columns in a node
// 100 wide get total 92 and 46 pixels each.
void FrameTree::layoutNode(int index, FrameRect rect) {
  list_[index]->rect = rect;
  const FrameRect in{rect.left + kBand, rect.top + kBand, rect.right - kBand, rect.bottom - kBand};
  const int w = in.right - in.left;
  const int h = rect.bottom - rect.top - 2 * kBand;
  const std::vector<int> children = childrenOf(index);
  if (children.empty()) return;
  for (int child : children) {
    FrameNode& node = *list_[child];
    // Pixel sizes need the extent too, as the cap in withPixels() and in sums.
    if (node.placement == FramePlacement::kRows) node.size.total = h;
    if (node.placement == FramePlacement::kColumns) node.size.total = w;
  }
  const bool rows = list_[children[0]]->placement == FramePlacement::kRows;
  const int extent = rows ? h : w;
  long long fixed = 0, shares = 0;
  for (int child : children) {
    const FrameSize& size = list_[child]->size;
    if (size.kind == FrameSize::kRelative)
      shares += static_cast<long long>(std::clamp(size.value, 0.0, 1e9));
    else
      fixed += size.pixels();
  }
  if (shares > 0) {
    // With 92 pixels, 30 of them fixed, and the items * and 2*, a share is 62 / 3 = 20. The 2
    // pixels lost to the integer division go to the last child, whose far edge is pinned to the
    // end.
    const long long share = std::max(0LL, (extent - fixed) / shares);
    for (int child : children)
      if (list_[child]->size.kind == FrameSize::kRelative) list_[child]->size.total = static_cast<int32_t>(share);
  }
  const int start = rows ? in.top : in.left;
  const int end = rows ? in.bottom : in.right;
  double p = start;
  for (size_t k = 0; k < children.size(); ++k) {
    FrameNode& node = *list_[children[k]];
    FrameRect r = in;
    if (node.placement != FramePlacement::kAlone) {
      // Neighbours overlap by 4 pixels, one band's width, so they share the border between them.
      // Two columns of 46 from 4 to 96 meet at p = 50: the first ends at 52 and the second starts
      // at 48. The outermost edges follow the inner area, whatever the sizes add up to.
      const int near = k == 0 ? start : round_half_up(p - 2);
      p += node.size.pixels();
      const int far = k + 1 == children.size() ? end : round_half_up(p + 2);
      if (rows)
        r = {in.left, near, in.right, far};
      else
        r = {near, in.top, far, in.bottom};
    }
    layoutNode(children[k], r);
  }
}

int FrameTree::inside(const FrameNode& node, int x, int y) {
  if (!node.rect.contains(x, y)) return 0;
  const FrameRect shrunk{node.rect.left + kBand, node.rect.top + kBand, node.rect.right - kBand,
                         node.rect.bottom - kBand};
  // A node at most 8 pixels wide or high has nothing left after shrinking, so it is all band.
  return shrunk.contains(x, y) ? 2 : 1;
}

FrameTree::Edge FrameTree::edgeOf(const FrameNode& node, int x, int y) {
  if (inside(node, x, y) != 1) return Edge::kNone;
  const FrameRect& r = node.rect;
  // Left and right are tested first, so a corner counts as a vertical edge: (2, 2) in a node
  // starting at (0, 0) gives kLeft.
  if (x < r.left + kBand) return Edge::kLeft;
  if (x >= r.right - kBand) return Edge::kRight;
  if (y < r.top + kBand) return Edge::kTop;
  return Edge::kBottom;
}

FrameNode* FrameTree::frameAt(int x, int y) const {
  // Descendants follow their ancestors in the list, so going backwards finds the deepest node
  // first, and the later sibling where two overlap. The loop ends before index 0, so the outer
  // frameset is not a result.
  for (size_t i = list_.size(); i-- > 1;)
    if (list_[i]->rect.contains(x, y)) return list_[i];
  return nullptr;
}

int FrameTree::borderNode(int x, int y, int from) const {
  for (int i = from; i < static_cast<int>(list_.size()); ++i)
    if (inside(*list_[i], x, y) == 1) return i;
  return -1;
}

FrameRect FrameTree::borderAt(int x, int y) const {
  const int index = borderNode(x, y, 1);
  if (index < 0) return {};
  const FrameNode& node = *list_[index];
  const Edge edge = edgeOf(node, x, y);
  FrameRect strip = strip_of(node.rect, edge);
  const int parent = parentOf(index);
  // A crossing strip is stretched over the parent's inner area: the top edge of one column becomes
  // a line across all the columns.
  if (crosses(node, edge) && parent >= 0) {
    const FrameRect in = innerRect(*list_[parent]);
    if (is_vertical(edge)) {
      strip.top = in.top;
      strip.bottom = in.bottom;
    } else {
      strip.left = in.left;
      strip.right = in.right;
    }
  }
  return strip;
}

FrameNode* FrameTree::borderOwner(int x, int y) const {
  const int selected = indexOf(selected_);
  // The selected node has first claim, even as a frameset. This settles who owns a shared band:
  // where one column ends at 52 and the next starts at 48, x = 49 is on an edge of both, and
  // without a selection the earlier leaf wins.
  if (selected > 0) {
    const Edge edge = edgeOf(*selected_, x, y);
    if (edge != Edge::kNone && !crosses(*selected_, edge) && selected_->placement != FramePlacement::kAlone)
      return selected_;
  }
  for (int i = 1; i < static_cast<int>(list_.size()); ++i) {
    const FrameNode& node = *list_[i];
    if (inside(node, x, y) != 1 || endOf(i) != i + 1) continue;
    const Edge edge = edgeOf(node, x, y);
    if (!crosses(node, edge)) {
      const bool near = edge == Edge::kLeft || edge == Edge::kTop;
      // A first child's left or top edge and a last child's right or bottom edge have no sibling
      // beyond them to trade size with.
      const bool outer = node.placement == FramePlacement::kAlone || (near && previousSibling(i) < 0) ||
                         (!near && nextSibling(i) < 0);
      if (outer) continue;
    }
    return list_[i];
  }
  return nullptr;
}

FrameRect FrameTree::dragRange(int x, int y) const {
  FrameNode* owner = borderOwner(x, y);
  const int index = indexOf(owner);
  if (index <= 0) return {};
  const Edge edge = edgeOf(*owner, x, y);
  FrameRect range = owner->rect;
  if (crosses(*owner, edge)) {
    const int parent = parentOf(index);
    if (parent >= 0) range = innerRect(*list_[parent]);
    return range;
  }
  const int next = nextSibling(index);
  // A right or bottom border trades space with the next sibling, so the range runs on to that
  // sibling's far edge. For a left or top edge it stays the owner's own rectangle.
  if (next >= 0 && edge == Edge::kRight) range.right = list_[next]->rect.right;
  if (next >= 0 && edge == Edge::kBottom) range.bottom = list_[next]->rect.bottom;
  return range;
}

// Gives the same extent that layoutNode() uses as the total; a placement other than columns is
// measured by height.
int FrameTree::parentExtent(int index) const {
  const int parent = parentOf(index);
  if (parent < 0) return 0;
  const FrameRect& r = list_[parent]->rect;
  return list_[index]->placement == FramePlacement::kColumns ? r.right - r.left - 2 * kBand
                                                              : r.bottom - r.top - 2 * kBand;
}
