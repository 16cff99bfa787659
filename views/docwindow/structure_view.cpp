/*
 * Draws the document's markup nodes as an outline of fixed-height rows and turns clicks and keys
 * into opening, closing and selecting rows. No row list is stored: row numbers come from walking
 * the tree afresh, so painting, hit tests and caret shapes agree only while childRows and
 * walk_rows list the same nodes. Toggling a row flips the node's flag, shifts the pixels already
 * drawn, then refreshes the selection shape and the scroll range. Horizontal places start from the
 * same capped indent in drawing, hit testing and caret shapes, so a change to one must be carried
 * to the others.
 */
#include "views/docwindow/structure_view.h"

#include <algorithm>
#include <functional>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/generated_nodes.h"
#include "document/command/input_event.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "styles/font_cache.h"
#include "styles/format_value.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/docwindow/structure_view_tracker.h"
#include "views/window/view_shell_hooks.h"

namespace {

constexpr int kGap = StructureView::kCharWidth;
constexpr int kTriangle = 8;
// The text baseline sits this far above the row's bottom.
constexpr int kTextLift = 4;

// The root counts as open whatever its flags say, since it has no row that could be opened.
bool expanded(const DocNode* node) { return node->isRoot() || node->hasFlag(node_flag::kExpanded); }

bool is_blank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The cast gives null for a missing format value and for one of another type; both count as no
// block row.
bool is_block_row(const DocNode* child) {
  auto* value = dynamic_cast<FormatValue*>(child->formatValue());
  return value && value->kind() == 1;
}

}  // namespace

StructureView::StructureView(ViewFrame* frame, RulesCheckedView* document) : DocPaneWindow(frame, document) {
  setControlId(kPaneId);
  // Its trackers ask the pane through the canvas hooks.
  EditCanvas::installCanvasHooks();
}

// Null without a document or when it is no DocView; label then falls back to an empty name.
DocView* StructureView::window() const { return dynamic_cast<DocView*>(document()); }

// A node refused here takes its descendants out of the outline too, because childRows and
// walk_rows descend only through row nodes.
bool StructureView::isRowNode(const DocNode* node) {
  if (!node || !node->isVisible()) return false;
  switch (node->nodeKind()) {
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::MarkedSection:
    case NodeKind::TablePart:
      return true;
    default:
      return false;
  }
}

// Looks at direct children only and ignores the expansion flag, so a collapsed node can still
// answer true.
bool StructureView::hasChildRows(const DocNode* node) {
  if (!node) return false;
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (isRowNode(c)) return true;
  return false;
}

// Counts each listed child plus the rows open below it. With two listed children, the first open
// with three rows and the second closed, the result is (1 + 3) + (1 + 0) = 5. A closed node gives
// 0, so toggleRow must call this while the flag is set.
int32_t StructureView::childRows(const DocNode* node) const {
  if (!node || !expanded(node)) return 0;
  int32_t rows = 0;
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (isRowNode(c)) rows += 1 + childRows(c);
  return rows;
}

namespace {

// Calls visit(node, level, row) for every listed node in order until it
// answers true; answers whether it stopped.
bool walk_rows(const DocNode* parent, int level, int32_t& row,
               const std::function<bool(DocNode*, int, int32_t)>& visit) {
  if (!expanded(parent)) return false;
  for (DocNode* c = parent->firstChild(); c; c = c->next()) {
    if (!StructureView::isRowNode(c)) continue;
    // The count is shared by the whole recursion and raised before the visit, so the first row is
    // 1. Visiting before descending puts a parent ahead of its children.
    ++row;
    if (visit(c, level, row)) return true;
    if (walk_rows(c, level + 1, row, visit)) return true;
  }
  return false;
}

}  // namespace

int32_t StructureView::rowCount() {
  Document* doc = document() ? document()->document() : nullptr;
  return doc && doc->root() ? childRows(doc->root()) : 0;
}

DocNode* StructureView::nodeAtRow(int32_t n, int* level) {
  Document* doc = document() ? document()->document() : nullptr;
  if (!doc || !doc->root() || n < 1) return nullptr;
  DocNode* found = nullptr;
  int32_t row = 0;
  // Past the last row the walk ends by itself, leaving found null and level unwritten.
  walk_rows(doc->root(), 0, row, [&](DocNode* node, int l, int32_t r) {
    if (r != n) return false;
    found = node;
    if (level) *level = l;
    return true;
  });
  return found;
}

int32_t StructureView::rowOf(const DocNode* node) {
  Document* doc = document() ? document()->document() : nullptr;
  if (!doc || !doc->root() || !node) return 0;
  int32_t found = 0;
  int32_t row = 0;
  // A node inside a collapsed ancestor is not met by the walk and gives 0, as does the root;
  // expandRow tests for that.
  walk_rows(doc->root(), 0, row, [&](DocNode* n, int, int32_t r) {
    if (n != node) return false;
    found = r;
    return true;
  });
  return found;
}

// Taken from the tree depth rather than from a walk, so it also works for nodes without a row.
// Null gives 0, which mouseDown relies on because it asks for the level before testing the node.
int StructureView::levelOf(const DocNode* node) const {
  return node ? static_cast<int>(node->depth()) - 1 : 0;
}

// If A holds B, B holds C, and both A and B are closed, the answer for C is A, since B has no row
// either. The node's own flag is not tested. The result need not be a row node: a text node in an
// open element comes back as itself, so callers check.
DocNode* StructureView::rowNodeFor(DocNode* node) {
  if (!node) return nullptr;
  DocNode* root = node->root();
  // From the top down: the first ancestor that hides its content.
  for (DocNode* a = root->childOnPathTo(node); a && a != node; a = a->childOnPathTo(node))
    if (!expanded(a)) return a;
  return node;
}

std::string StructureView::label(const DocNode* node) const {
  DocView* w = window();
  return w ? w->elementDisplayName(node) : std::string();
}

// ---- geometry ----

int32_t StructureView::contentHeight() { return rowCount() * kRowHeight + 2 * kRowHeight; }

int32_t StructureView::contentWidth() { return std::max(width(), kMinimumWidth); }

void StructureView::createWindow() {
  DocPaneWindow::createWindow();
  if (!dc()) return;
  if (FontCache* fonts = font_cache()) {
    fonts->selectDefaultFont();
    win::select_object(dc(), fonts->currentFontHandle());
  }
}

// ---- painting ----

void StructureView::paintContent(const win::RECT& docRect) {
  ViewWindow::paintContent(docRect);
  Document* doc = document() ? document()->document() : nullptr;
  if (!dc() || !doc || !doc->root()) return;
  // placeWord measures with the font cache while text is drawn with the font in the device
  // context, so both are set to the default font before any row is laid out.
  if (FontCache* fonts = font_cache()) {
    fonts->selectDefaultFont();
    win::select_object(dc(), fonts->currentFontHandle());
  }
  int32_t row = 0;
  walk_rows(doc->root(), 0, row, [&](DocNode* node, int level, int32_t r) {
    // Row r covers the 18 units above r x 18. For a rectangle from 40 to 50, row 2 (baseline 36)
    // is passed over, row 3 (baseline 54) is painted, and row 4, whose top is 54, ends the walk.
    int32_t baseline = r * kRowHeight;
    if (baseline - kRowHeight > docRect.bottom) return true;
    if (baseline >= docRect.top) paintRow(node, level, baseline);
    return false;
  });
}

// At level 2 with a start tag 60 wide, the tag starts at 30 and the preview at 30 + max(88, 60) +
// 15 = 133; the 88 lines up previews behind short tags. In a pane 500 wide an end tag of 70 starts
// at 430 and the limit is 415. In a narrow pane the end tag is held back to where the start tag
// ends, never over it.
void StructureView::rowGeometry(DocNode* node, int level, int& previewX, int& limit, int& endX) {
  std::string name = label(node);
  int x0 = std::min(level, kMaxLevels) * kIndent + kIndent;
  int w = tagWidth(name.c_str(), true);
  endX = std::max(std::max(width(), kMinimumWidth) - tagWidth(name.c_str(), false), x0 + w);
  previewX = x0 + std::max(11 * kCharWidth, w) + 15;
  limit = endX - 15;
}

std::vector<StructureView::PreviewItem> StructureView::rowPreview(DocNode* node) {
  std::vector<PreviewItem> items;
  int x, limit, endX;
  rowGeometry(node, levelOf(node), x, limit, endX);
  layoutPreview(node, x, limit, items);
  return items;
}

void StructureView::paintRow(DocNode* node, int level, int32_t baseline) {
  std::string name = label(node);
  int y = docToViewY(baseline);
  int previewX, limit, endX;
  rowGeometry(node, level, previewX, limit, endX);
  drawTag(docToViewX(std::min(level, kMaxLevels) * kIndent + kIndent), y, name.c_str(), true);
  paintDisclosure(node, level, baseline);
  std::vector<PreviewItem> items;
  // The answer is not needed: a preview cut short still has its items drawn. They carry document
  // x, so scrolling is applied only when each is drawn.
  layoutPreview(node, previewX, limit, items);
  for (const PreviewItem& item : items) {
    int x = docToViewX(item.x);
    switch (item.kind) {
      case PreviewItem::Kind::kReference:
        drawEntity(x, y, item.text.c_str());
        break;
      case PreviewItem::Kind::kWord:
      case PreviewItem::Kind::kEllipsis:
        drawText(x, y - kTextLift, item.text.data(), static_cast<int>(item.text.size()));
        break;
    }
  }
  drawTag(docToViewX(endX), y, name.c_str(), false);
}

void StructureView::paintDisclosure(DocNode* node, int level, int32_t baseline) {
  if (!hasChildRows(node)) return;
  // In the last indent step before the tag, where a press opens or closes
  // the row: right while collapsed, down while expanded.
  int x = docToViewX(std::min(level, kMaxLevels) * kIndent + 1);
  // Centres the triangle in the row: 9 and 4 above the baseline make 13, the same height
  // rightTriangle uses.
  int top = docToViewY(baseline - kRowHeight / 2 - kTriangle / 2);
  win::POINT points[4];
  if (node->hasFlag(node_flag::kExpanded)) {
    points[0] = {x, top + 2};
    points[1] = {x + kTriangle - 1, top + 2};
    points[2] = {x + kTriangle / 2 - 1, top + kTriangle - 2};
  } else {
    points[0] = {x + 1, top};
    points[1] = {x + 1, top + kTriangle - 1};
    points[2] = {x + kTriangle - 3, top + kTriangle / 2};
  }
  // A polyline does not return to its start by itself, so the first point is repeated.
  points[3] = points[0];
  drawPolyline(points, 4);
}

// With x at 133 and limit 200, a word 40 wide is placed at 141 and x becomes 181. A next word 20
// wide would reach 209, so "..." goes in at 189 and the false answer ends the preview.
bool StructureView::placeWord(const char* word, int length, int& x, int limit, std::vector<PreviewItem>& items) {
  FontCache* fonts = font_cache();
  int w = fonts ? fonts->textWidth(word, length) : textExtent(word, length);
  if (x + kGap + w >= limit) {
    items.push_back({PreviewItem::Kind::kEllipsis, x + kGap, "..."});
    return false;
  }
  items.push_back({PreviewItem::Kind::kWord, x + kGap, std::string(word, static_cast<size_t>(length))});
  x += kGap + w;
  return true;
}

// Recurses through the content with one running x, so nested nodes continue on the same line. A
// false answer is passed up through every level and stops the whole row.
bool StructureView::layoutPreview(DocNode* node, int& x, int limit, std::vector<PreviewItem>& items) {
  switch (node->nodeKind()) {
    case NodeKind::EntityRef:
    case NodeKind::CharRef: {
      std::string text = node->nodeKind() == NodeKind::EntityRef ? label(node) : static_cast<CharRefNode*>(node)->displayText();
      int w = entityWidth(text.c_str());
      if (x + kGap + w >= limit) {
        items.push_back({PreviewItem::Kind::kEllipsis, x + kGap, "..."});
        return false;
      }
      items.push_back({PreviewItem::Kind::kReference, x + kGap, text});
      x += kGap + w;
      return true;
    }
    case NodeKind::Affix: {
      const char* text = static_cast<AffixNode*>(node)->text();
      const char* end = text ? text + std::char_traits<char>::length(text) : text;
      // A null text makes both p and end null, and the loop does not start.
      for (const char* p = text; p && p < end;) {
        while (p < end && is_blank(*p)) ++p;
        const char* word = p;
        while (p < end && !is_blank(*p)) ++p;
        if (p > word && !placeWord(word, static_cast<int>(p - word), x, limit, items)) return false;
      }
      return true;
    }
    default:
      break;
  }
  // A node without text adds nothing but lets its siblings go on; the test also guards the cast to
  // TextNode below.
  if (!node->hasText()) return true;
  const CountedString& text = static_cast<TextNode*>(node)->text();
  const char* data = text.data();
  uint32_t length = text.length();
  uint32_t i = 0;
  while (i < length) {
    // A zero byte in the text holds the place of a child node.
    if (data[i] == '\0') {
      DocNode* child = node->childAtOrAfter(i);
      ++i;
      // childAtOrAfter may answer a later child, so its index is compared with the offset just
      // passed (i is already one further). A zero byte without its own visible child is skipped.
      if (!child || child->index() != i - 1 || !child->isVisible()) continue;
      // A child listed as a block row of its own ends the preview.
      if (isRowNode(child) && expanded(node) && is_block_row(child)) return false;
      if (!layoutPreview(child, x, limit, items)) return false;
      continue;
    }
    if (is_blank(data[i])) {
      ++i;
      continue;
    }
    // A word ends at a child's place as well as at a blank, so text running straight into a child
    // is laid out as separate items with a gap between them.
    uint32_t start = i;
    while (i < length && data[i] != '\0' && !is_blank(data[i])) ++i;
    if (!placeWord(data + start, static_cast<int>(i - start), x, limit, items)) return false;
  }
  return true;
}

// ---- hits ----

DocNode* StructureView::rowAtY(int y, int x, int& part) {
  part = 0;
  int32_t docY = y + originY();
  // Tested before dividing, because integer division rounds toward zero: -5 / 18 + 1 would give
  // row 1 for a point above the content.
  if (docY < 0) return nullptr;
  DocNode* node = nodeAtRow(docY / kRowHeight + 1);
  if (!node) return nullptr;
  // The indent counts the levels as the row is drawn (at most 16), so that
  // a deep node's tag is hit where it is seen.
  int k = std::min(levelOf(node), kMaxLevels) + 1;
  int docX = x + originX();
  // At level 2 the tag starts at 30; if it is 60 wide, x below 30 is part 0, 30 to 89 is part 1,
  // and 90 onward is part 2.
  if (docX < k * kIndent)
    part = 0;
  else if (docX < k * kIndent + tagWidth(label(node).c_str(), true))
    part = 1;
  else
    part = 2;
  return node;
}

StructureView::Hit StructureView::hitTestAt(win::POINT point) {
  Hit hit;
  DocNode* node = rowAtY(point.y, point.x, hit.part);
  if (!node) return hit;
  if (hit.part == 2) {
    hit.node = node;
    return hit;
  }
  // Rows are found only below the root, so a listed node has a parent here.
  hit.node = node->parent();
  hit.offset = node->index();
  hit.hasOffset = true;
  return hit;
}

// ---- expanding and collapsing ----

void StructureView::toggleRow(int y) {
  int32_t docY = y + originY();
  DocNode* node = docY >= 0 ? nodeAtRow(docY / kRowHeight + 1) : nullptr;
  if (!node) return;
  // Paired with viewControl(1) below; nothing between the two returns, and an early return added
  // there would leave the pair open.
  viewControl(-1);
  int32_t row = rowOf(node);
  win::RECT visible = clientDocRect();
  int32_t bottom = visible.bottom;
  int32_t rowBottom = row * kRowHeight;
  if (node->hasFlag(node_flag::kExpanded)) {
    // Both counts are taken before the flag is cleared, since afterwards childRows answers 0 for
    // this node.
    int32_t n = childRows(node);
    int32_t oldRows = rowCount();
    node->setFlags(node->flags() & ~node_flag::kExpanded);
    int32_t moved = n * kRowHeight;
    if (row + n >= oldRows) {
      // The collapsed rows were the last: the freed area gets the background.
      win::RECT freed{visible.left, rowBottom, visible.right, std::max(bottom, oldRows * kRowHeight)};
      fillRect(freed);
    } else if (rowBottom + moved >= bottom) {
      // The rows that would move up start below the visible area, so there are no pixels to copy
      // and everything under the row is repainted.
      win::RECT area{visible.left, rowBottom, visible.right, bottom};
      invalidateDocRect(&area);
    } else {
      // Closing row 3 over two of its rows gives rowBottom 54 and moved 36: the pixels from 90
      // down are copied up to 54, and the lowest 36 units, which now have no valid content, are
      // repainted.
      int height = bottom - rowBottom - moved;
      copyArea(0, docToViewY(rowBottom + moved), visible.right - visible.left, height, 0, docToViewY(rowBottom));
      win::RECT strip{visible.left, bottom - moved, visible.right, bottom};
      invalidateDocRect(&strip);
    }
  } else {
    // The flag is set first because childRows counts nothing below a closed node.
    node->setFlags(node->flags() | node_flag::kExpanded);
    int32_t moved = childRows(node) * kRowHeight;
    // What stays in sight of the rows below once they are pushed down; zero or less means they all
    // leave the visible area and no copy is needed.
    int height = bottom - rowBottom - moved;
    if (height > 0)
      copyArea(0, docToViewY(rowBottom), visible.right - visible.left, height, 0, docToViewY(rowBottom + moved));
    win::RECT fresh{visible.left, rowBottom, visible.right, rowBottom + moved};
    invalidateDocRect(&fresh);
  }
  viewControl(1);
  // Comes after the flag change, as rows below the toggled one have new numbers and the selection
  // shape depends on them.
  showSelection();
  reclampScroll();
}

void StructureView::reclampScroll() {
  DocPaneWindow::reclampScroll();
  invalidateDocRect(nullptr);
}

// ---- the caret ----

void StructureView::upTriangle(int x, int32_t baseline) {
  // The list is shared by all the shape methods, so each starts by clearing it. At x 4 and
  // baseline 18 the points are (4, 18), (12, 18) and the tip (8, 10).
  caretList().clear();
  caretList().add(x, baseline);
  caretList().add(x + kTriangle, baseline);
  caretList().add(x + kTriangle / 2, baseline - kTriangle);
}

void StructureView::rightTriangle(int x, int32_t baseline) {
  caretList().clear();
  // The tip lies 9 above the baseline, the middle of the row.
  caretList().add(x, baseline - 13);
  caretList().add(x, baseline - 13 + kTriangle);
  caretList().add(x + kTriangle, baseline - 13 + kTriangle / 2);
}

void StructureView::rowRectangle(int32_t firstRow, int32_t lastRow) {
  win::RECT visible = clientDocRect();
  // Rows 2 to 4 give a rectangle from 18 to 72.
  int32_t top = firstRow * kRowHeight - kRowHeight;
  int32_t bottom = lastRow * kRowHeight;
  caretList().clear();
  caretList().add(visible.left, top);
  caretList().add(visible.right, top);
  caretList().add(visible.right, bottom);
  caretList().add(visible.left, bottom);
}

// Picks one of three shapes: a rectangle around the listed children in the range, an upward
// triangle at a place the outline can show, or a right-pointing triangle beside the row that
// stands for a place it cannot. The record is cleared first, so an early return leaves it empty.
void StructureView::computeShape(const DocLocation* selection, ShapeRecord& record) {
  record.clear();
  caretList().clear();
  if (!selection || !selection->node()) return;
  DocNode* node = selection->node();
  uint32_t start = selection->start();
  uint32_t end = selection->end();
  // The listed children inside a range.
  DocNode* firstShown = nullptr;
  DocNode* lastShown = nullptr;
  // The range leaves out a child at end, so a caret, whose start equals its end, finds none and
  // gets a triangle.
  if (expanded(node))
    for (DocNode* c = node->firstChild(); c; c = c->next())
      if (isRowNode(c) && c->index() >= start && c->index() < end) {
        if (!firstShown) firstShown = c;
        lastShown = c;
      }
  if (firstShown) {
    int32_t first = rowOf(firstShown);
    // The last child's open rows belong to it: in row 5 with three rows below, the rectangle ends
    // at row 8.
    rowRectangle(first, rowOf(lastShown) + childRows(lastShown));
  } else {
    DocNode* rowNode = rowNodeFor(node);
    // The child found may lie further on, hence the index test below. Comparing rowNode with node
    // makes sure no ancestor is collapsed.
    DocNode* child = expanded(node) ? node->childAtOrAfter(start) : nullptr;
    bool beforeChild = child && child->index() == start && isRowNode(child) && rowNode == node;
    // Offset 1 counts as the start too when an affix fills offset 0.
    bool atStart = start == 0 || (start == 1 && node->firstChild() && node->firstChild()->nodeKind() == NodeKind::Affix &&
                                  node->firstChild()->index() == 0);
    // The root has no row, so a caret in it that is not before a listed child is shown at the
    // first row.
    if (node->isRoot()) {
      if (beforeChild)
        upTriangle((levelOf(child)) * kIndent + 4, rowOf(child) * kRowHeight);
      else
        upTriangle(4, kRowHeight);
    } else if (rowNode == node && atStart) {
      int d = std::min(levelOf(node), kMaxLevels);
      int tag = tagWidth(label(node).c_str(), true);
      // At level 1 with a tag up to 88 wide, x is 88 + 10 + 17 = 115, so the triangle ends at 123,
      // where rowGeometry starts the preview.
      upTriangle(std::max(11 * kCharWidth, tag) + d * kIndent + 17, rowOf(node) * kRowHeight);
    } else if (beforeChild) {
      upTriangle(std::min(levelOf(child), kMaxLevels) * kIndent + 4, rowOf(child) * kRowHeight);
    } else {
      // The node may be text or another unlisted kind, so the search climbs to the nearest listed
      // ancestor; reaching the root leaves the shape empty.
      DocNode* shown = rowNode;
      while (shown && !shown->isRoot() && !isRowNode(shown)) shown = shown->parent();
      if (!shown || shown->isRoot()) return;
      rightTriangle(std::min(levelOf(shown), kMaxLevels) * kIndent + 2, rowOf(shown) * kRowHeight);
    }
  }
  record.points.assign(caretList().data(), caretList().data() + caretList().count());
}

void StructureView::showSelection() {
  if (!document() || !document()->document()) return;
  // Off with the old polygon, on with the new one.
  viewControl(kLock);
  ShapeRecord shape;
  // Also leaves the new points in the caret list; the record itself is only asked whether it is
  // empty.
  computeShape(&document()->selection(), shape);
  viewControl(kUnlockRedraw);
  if (currentShape() < 0 && !shape.empty()) viewControl(1);
}

// ---- input and state ----

DragTracker* StructureView::mouseDown(InputEvent* event) {
  if (event) {
    int part = 0;
    DocNode* node = rowAtY(event->y(), event->x(), part);
    // The triangle: the last indent step before the row's tag.
    int docX = event->x() + originX();
    // At level 2 the tag starts at 30 and the triangle takes presses from 20 to 29.
    int tagX = (std::min(levelOf(node), kMaxLevels) + 1) * kIndent;
    bool onTriangle = node && part == 0 && docX >= tagX - kIndent;
    if (onTriangle && hasChildRows(node)) {
      toggleRow(event->y());
      // No tracker is started, whereas a double click toggles the row and still goes on to one.
      return nullptr;
    }
    if (node && event->clickCount() == 2 && hasChildRows(node)) toggleRow(event->y());
  }
  return view_structure_tracker(this, window(), event && event->clickCount() == 2);
}

DocNode* StructureView::selectedRow() {
  RulesCheckedView* w = document();
  if (!w) return nullptr;
  const DocLocation& selection = w->selection();
  DocNode* node = selection.node();
  if (!node) return nullptr;
  // A range one offset long selects a node only if a listed child sits exactly there; otherwise
  // the node holding the range is tried.
  if (selection.end() == selection.start() + 1) {
    DocNode* child = node->childAtOrAfter(selection.start());
    if (child && child->index() == selection.start() && isRowNode(child)) return rowNodeFor(child);
  }
  DocNode* row = rowNodeFor(node);
  // Does not climb as computeShape does: a selection inside an unlisted node gives null.
  return row && !row->isRoot() && isRowNode(row) ? row : nullptr;
}

bool StructureView::expandRow(DocNode* node, bool open) {
  if (!node || !hasChildRows(node) || node->hasFlag(node_flag::kExpanded) == open) return false;
  int32_t row = rowOf(node);
  // A node hidden under a collapsed ancestor has row 0 and cannot be toggled by place.
  if (row < 1) return false;
  // Passes the view y of the row's top, to which toggleRow adds the origin again: row 4 gives 54,
  // and 54 / 18 + 1 is 4.
  toggleRow((row - 1) * kRowHeight - originY());
  return true;
}

bool StructureView::rowKey(InputEvent* event) {
  // Typed characters carry the typing command; arrows their bound moves.
  bool typed = event->command() == kTypingCommand;
  int32_t key = event->keyCode();
  bool open = typed ? key == '+' : key == win::VK_RIGHT;
  bool close = typed ? key == '-' : key == win::VK_LEFT;
  if (!open && !close) return false;
  // May be null: expandRow then answers false and the closing loop does not run.
  DocNode* row = selectedRow();
  if (open) {
    expandRow(row, true);
    // True even when nothing opened, so the key counts as used and handleEvent does not pass it
    // on.
    return true;
  }
  // Closing from inside an open row closes the nearest open row around.
  for (DocNode* n = row; n && !n->isRoot(); n = n->parent())
    if (isRowNode(n) && expandRow(n, false)) break;
  return true;
}

bool StructureView::takesKeyFirst(int32_t virtualKey) const {
  // The key state is negative while a key is held, so arrows are claimed only with Control and Alt
  // both up.
  return (virtualKey == win::VK_RIGHT || virtualKey == win::VK_LEFT) && win::get_key_state(win::VK_CONTROL) >= 0 &&
         win::get_key_state(win::VK_MENU) >= 0;
}

void StructureView::handleEvent(InputEvent* event) {
  // rowKey stands last because it acts on the rows and must not run before the other tests have
  // passed.
  if (event && event->kind() == event_kind::kKeyPress && !event->controlDown() && !event->metaDown() && rowKey(event))
    return;
  DocPaneWindow::handleEvent(event);
}

void StructureView::closeRequest(bool flag) { show(!flag); }

void StructureView::setShownFlag(bool flag) {
  DocPaneWindow::setShownFlag(flag);
  if (document()) document()->setMenuNeedsSetup(true);
}
