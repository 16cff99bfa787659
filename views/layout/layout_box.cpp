/*
 * Maps between document positions, line indexes and pixels for one box, and paints it. Queries
 * turn a node and offset into an index, find the line by walking the line heights from the top
 * margin, and let the line or its runs answer for x. Floats live beside the lines: they are
 * hit-tested before them, painted after them, and may add to the content height. An edit refills
 * the whole box, then compares the edited line before and after to choose how much to repaint.
 */
#include "views/layout/layout_box.h"

#include <algorithm>

#include "document/tree/reference_nodes.h"
#include "views/layout/fill_walker.h"
#include "views/layout/layout_context.h"
#include "views/layout/layout_surface.h"
#include "views/layout/line_array.h"
#include "views/layout/run_kinds.h"
#include "views/layout/source_line_array.h"
#include "views/layout/text_run.h"

// ---- every box ----

LayoutBox::~LayoutBox() = default;

LayoutSurface* LayoutBox::view() const { return context_ ? context_->view : nullptr; }

// A box 120 high with 200 positions answers 50 for y 30. The product is taken in 64 bits so that a
// tall, long box does not overflow. y is not clamped, so one outside the box gives an index
// outside it.
int32_t LayoutBox::indexAtY(int32_t y) const {
  int64_t total = totalHeight();
  if (total == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(y) * length / total);
}

int32_t LayoutBox::yOfIndex(int32_t index) const {
  if (length == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(index) * totalHeight() / length);
}

// An insertion exactly at the box's start counts as before the box: with offset 5, two characters
// at 5 move the start to 7.
void LayoutBox::shiftAfterInsert(DocNode* n, int32_t at, int32_t count) {
  if (node == n && offset >= at) offset += count;
  shiftInserted(n, at, count);
}

// With offset 10, deleting 2 characters at 3 gives 8, while deleting 4 at 8 gives 8 and not 6.
void LayoutBox::shiftAfterDelete(DocNode* n, int32_t at, int32_t count) {
  // A start inside the deleted characters stays at the deletion point
  // rather than moving before it.
  if (node == n && offset > at) offset = std::max(at, offset - count);
  shiftDeleted(n, at, count);
}

void LayoutBox::paintExtent(int32_t x, int32_t& left, int32_t& right) const {
  if (insideTable) {
    left = x + leftX;
    right = x + rightX;
    return;
  }
  LayoutSurface* pane = view();
  left = 0;
  right = pane ? pane->visibleDocRect().right : 0;
}

// Margins are filled only on screen; a printed page gets the content alone. Without a pane nothing
// is painted, not even the content.
void LayoutBox::paintMargins(int32_t x, int32_t y, const win::RECT& update) {
  LayoutSurface* pane = view();
  if (!pane) return;
  int32_t left = 0;
  int32_t right = 0;
  paintExtent(x, left, right);
  const bool printing = pane->printing();
  auto fill = [&](int32_t top, int32_t bottom) {
    win::RECT band{std::max(left, update.left), std::max(top, update.top), std::min(right, update.right),
                   std::min(bottom, update.bottom)};
    if (band.left < band.right && band.top < band.bottom) pane->fillBackgroundRect(band);
  };
  if (topMargin > 0 && !printing) fill(y, y + topMargin);
  const int32_t contentBottom = y + topMargin + contentHeight();
  if (contentBottom < pane->visibleDocRect().bottom && bottomMargin > 0 && !printing)
    fill(contentBottom, contentBottom + bottomMargin);
  paintContent(x, y + topMargin, update);
}

// ---- LineListBox ----

LineListBox::LineListBox(LayoutContext* layoutContext)
    : LayoutBox(layoutContext), lines_(std::make_unique<LineArray>()) {}

LineListBox::~LineListBox() = default;

// The floats must go together with the lines, since each one's run is owned by a line. The floats
// carried in hold no run and stay.
void LineListBox::resetLines() {
  lines_ = std::make_unique<LineArray>();
  floats_.clear();
  clears_ = 0;
}

// The height is settled last because it is read from the lines, after they are shrunk and
// finished.
void LineListBox::finish() {
  lines_->shrink();
  lines_->finishBox(justification_);
  settleHeight();
}

void LineListBox::setFlowsOn(bool on) {
  flowsOn_ = on;
  settleHeight();
}

void LineListBox::settleHeight() {
  contentHeight_ = lines_->totalHeight();
  // A float the next box's lines do not flow beside ends in this box.
  auto keep = [&](bool right, int32_t bottom) {
    if (!flowsOn_ || (clears_ & (right ? float_clear::kRight : float_clear::kLeft)))
      contentHeight_ = std::max(contentHeight_, bottom);
  };
  for (const LineFloat& placed : floats_) keep(placed.right, placed.bottom());
  // A carried float's bottom counts from the box top and the content height from below the top
  // margin, hence the subtraction.
  for (const LineFloat& carried : carriedIn_) keep(carried.right, carried.bottom() - topMargin);
}

// With a total height of 100 and a top margin of 10, a float at 60 that is 70 high spans 70 to
// 140, so it is carried on with top -30 and reaches 40 into the next box.
std::vector<LineFloat> LineListBox::carriedOut() const {
  std::vector<LineFloat> out;
  const int32_t total = totalHeight();
  auto carry = [&](LineFloat f, int32_t top) {
    if (top + f.height <= total) return;
    f.top = top - total;
    f.run = nullptr;
    out.push_back(f);
  };
  for (const LineFloat& placed : floats_) {
    LineFloat copy = placed;
    // The picture and its position are read from the run here, because carry clears the run in the
    // copy.
    copy.picture = placed.run->node;
    copy.at = positionAt(placed.run->start);
    carry(copy, topMargin + placed.top);
  }
  for (const LineFloat& carried : carriedIn_) carry(carried, carried.top);
  return out;
}

void LineListBox::refill(int32_t count) {
  FillWalker walker(context_);
  walker.run(this, node, offset, count);
}

int32_t LineListBox::indexOf(const DocNode* n, int32_t at) const {
  return static_cast<int32_t>(comparePositions(node, static_cast<uint32_t>(offset), n, static_cast<uint32_t>(at)));
}

DocPosition LineListBox::positionAt(int32_t index) const {
  DocPosition position{node, static_cast<uint32_t>(offset)};
  move_position(position, index);
  return position;
}

int32_t LineListBox::lineOfIndex(int32_t index, bool bias, int32_t& top) const {
  top = topMargin;
  int32_t found = -1;
  int32_t y = topMargin;
  for (int32_t i = 0; i < lines_->count(); ++i) {
    LayoutLine* line = lines_->get(i);
    if (found < 0 || line->start < index || (bias && line->start == index)) {
      found = i;
      top = y;
    }
    y += line->height;
  }
  return found;
}

int32_t LineListBox::lineAtY(int32_t y, int32_t& top) const {
  top = topMargin;
  if (lines_->count() == 0) return -1;
  if (y <= topMargin) return 0;
  int32_t lineTop = topMargin;
  for (int32_t i = 0; i < lines_->count(); ++i) {
    LayoutLine* line = lines_->get(i);
    if (lineTop + line->height >= y || i + 1 == lines_->count()) {
      top = lineTop;
      return i;
    }
    lineTop += line->height;
  }
  return lines_->count() - 1;
}

void LineListBox::caretBox(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& bottom, int32_t& height) {
  int32_t top = 0;
  int32_t index = indexOf(n, at);
  int32_t i = lineOfIndex(index, bias, top);
  LayoutLine* line = lines_->get(i);
  if (!line) {
    x = leftEdge;
    bottom = topMargin;
    height = 0;
    return;
  }
  x = line->xOfIndex(index, justification_);
  bottom = top + line->height;
  height = line->height;
}

void LineListBox::lineTop(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  int32_t top = 0;
  int32_t index = indexOf(n, at);
  int32_t i = lineOfIndex(index, bias, top);
  LayoutLine* line = lines_->get(i);
  x = line ? line->xOfIndex(index, justification_) : leftEdge;
  // The first line's top is the box top: the margin belongs to it.
  y = i <= 0 ? 0 : top;
}

void LineListBox::lineBottom(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  int32_t top = 0;
  int32_t index = indexOf(n, at);
  int32_t i = lineOfIndex(index, bias, top);
  LayoutLine* line = lines_->get(i);
  x = line ? line->xOfIndex(index, justification_) : leftEdge;
  y = top + (line ? line->height : 0);
  // Together with lineTop's 0 for the first line, this makes the lines cover the box with both
  // margins. A box without lines passes the test too, with -1 on both sides.
  if (i == lines_->count() - 1) y += bottomMargin;
}

namespace {
// The innermost end tag of preformatted text among the end tags that end
// the line, or null.
const TextRun* closingPreformatted(const LayoutLine* line) {
  const TextRun* innermost = nullptr;
  // Any run other than an end tag resets the result, so only tags trailing the line count. The
  // first match after that is kept, since inner elements close before outer ones.
  for (const TextRun* run = line->firstRun; run; run = run->next) {
    // The run chain can go on into another line, so the owner is checked to stop at this line's
    // end.
    if (run->line != line) break;
    if (run->kind != TextRun::kEndTag)
      innermost = nullptr;
    else if (!innermost && run->closesPreformatted)
      innermost = run;
  }
  return innermost;
}
}  // namespace

void LineListBox::hitTest(int32_t x, int32_t y, DocNode*& n, int32_t& at, bool& atLineStart, LayoutHit& hit) {
  hit = LayoutHit{};
  atLineStart = false;
  // A floating picture answers itself, as a picture in a line does.
  for (const LineFloat& placed : floats_) {
    // A placed float's top counts from the lines, so the top margin comes off y; a carried float's
    // top counts from the box top and takes y as it is.
    if (!placed.besideY(y - topMargin) || x < placed.x || x >= placed.x + placed.width) continue;
    hit = LayoutHit{x - placed.x, y - topMargin - placed.top, placed.width, placed.height, placed.run->hitCode(0)};
    DocPosition position = positionAt(placed.run->start);
    n = position.node;
    at = static_cast<int32_t>(position.offset);
    return;
  }
  for (const LineFloat& carried : carriedIn_) {
    if (!carried.besideY(y) || x < carried.x || x >= carried.x + carried.width) continue;
    hit = LayoutHit{x - carried.x, y - carried.top, carried.width, carried.height, kHitReplaced};
    n = carried.at.node;
    at = static_cast<int32_t>(carried.at.offset);
    return;
  }
  int32_t top = 0;
  LayoutLine* line = lines_->get(lineAtY(y, top));
  int32_t index = 0;
  // With no run to ask, the answer is the line's own start, or the box's first position when there
  // is no line.
  if (!line || !line->firstRun) {
    index = line ? line->start : 0;
    atLineStart = true;
    hit.code = kHitBeforeLine;
  } else {
    int32_t inRun = 0;
    LayoutLine::Where where = LayoutLine::Where::kInside;
    TextRun* run = line->runAtX(x, justification_, inRun, where);
    const int32_t lineFirst = line->firstRun->start;
    switch (where) {
      case LayoutLine::Where::kBefore:
        hit.code = kHitBeforeLine;
        index = lineFirst;
        atLineStart = true;
        break;
      case LayoutLine::Where::kAfter:
        hit.code = kHitAfterLine;
        // Past a line end the next line starts: what is typed after this
        // line goes before its line end.
        index = run->endIndex() - ((line->flags & LayoutLine::kEndsWithLineEnd) ? 1 : 0);
        // Past the end tags that close preformatted text, it goes on that
        // text, not after it in the element around.
        if (const TextRun* closing = closingPreformatted(line)) index = closing->start;
        break;
      case LayoutLine::Where::kInside:
        hit = LayoutHit{inRun, y - top, run->width, run->height, run->hitCode(inRun)};
        if (hit.code == kHitEntityRef || hit.code == kHitCharRef) {
          // A reference answers itself.
          n = run->node;
          at = 0;
          return;
        }
        index = run->indexAtX(inRun);
        // The first index of a line can also be the end of the line above; the flag tells the
        // caller which of the two was hit.
        atLineStart = index == lineFirst;
        break;
    }
  }
  DocPosition position = positionAt(index);
  n = position.node;
  at = static_cast<int32_t>(position.offset);
}

void LineListBox::paintContent(int32_t x, int32_t y, const win::RECT& update) {
  LayoutSurface* pane = view();
  win::RECT area = update;
  // A printed page is not the window: only the update limits it.
  if (pane && !pane->printing()) {
    win::RECT visible = pane->visibleDocRect();
    area.left = std::max(area.left, visible.left);
    area.top = std::max(area.top, visible.top);
    area.right = std::min(area.right, visible.right);
    area.bottom = std::min(area.bottom, visible.bottom);
  }
  if (insideTable) {
    area.left = std::max<int32_t>(area.left, x + leftX);
    area.right = std::min<int32_t>(area.right, x + rightX);
  }
  int32_t lineTop = y;
  for (int32_t i = 0; i < lines_->count(); ++i) {
    LayoutLine* line = lines_->get(i);
    if (lineTop >= area.bottom) break;
    // Lines above the area are not painted, but their heights still add up so that later lines
    // land at the right y.
    if (lineTop + line->height > area.top) line->paint(x, lineTop, area, justification_);
    lineTop += line->height;
  }
  // If the loop stopped early, lineTop is already at or past the area's bottom, and paintFloats
  // then has no gap below the lines to fill.
  paintFloats(x, y, lineTop, area);
}

void LineListBox::paintFloats(int32_t x, int32_t y, int32_t linesBottom, const win::RECT& area) {
  if (floats_.empty() && carriedIn_.empty()) return;
  LayoutSurface* pane = view();
  // A float taller than the lines: the box's rest below them is page.
  const int32_t bottom = std::min<int32_t>(y + contentHeight_, area.bottom);
  if (pane && !pane->printing() && linesBottom < bottom && area.left < area.right)
    pane->fillBackgroundRect({area.left, std::max<int32_t>(linesBottom, area.top), area.right, bottom});
  for (const LineFloat& placed : floats_) {
    win::RECT clip{std::max<int32_t>(area.left, x + placed.x), std::max<int32_t>(area.top, y + placed.top),
                   std::min<int32_t>(area.right, x + placed.x + placed.width),
                   std::min<int32_t>(area.bottom, y + placed.top + placed.height)};
    // The cast is unchecked, so each run given to addFloat must be a ReplacedRun.
    if (clip.left < clip.right && clip.top < clip.bottom)
      static_cast<ReplacedRun*>(placed.run)->drawAt(x + placed.x, y + placed.top, clip);
  }
  // Those of the boxes above, over this box's lines and margins: the
  // lines filled the page beside their text.
  const int32_t boxTop = y - topMargin;
  for (const LineFloat& carried : carriedIn_) {
    win::RECT clip{std::max<int32_t>(area.left, x + carried.x), std::max<int32_t>(area.top, boxTop + carried.top),
                   std::min<int32_t>(area.right, x + carried.x + carried.width),
                   std::min<int32_t>(area.bottom, boxTop + carried.bottom())};
    if (clip.left < clip.right && clip.top < clip.bottom)
      draw_picture_at(pane, carried.picture, x + carried.x, boxTop + carried.top, clip);
  }
}

void LineListBox::afterCharInserted(DocNode* n, int32_t at, int32_t index, int32_t boxY) {
  damageAfterEdit(n, at, index, boxY, +1);
}

void LineListBox::afterCharDeleted(DocNode* n, int32_t at, int32_t index, int32_t boxY) {
  damageAfterEdit(n, at, index, boxY, -1);
}

void LineListBox::damageAfterEdit(DocNode* n, int32_t at, int32_t index, int32_t boxY, int32_t change) {
  // Brings the start back when the edit lies before it in the same node, so that the refill covers
  // the edited place. A start at 6 with a character typed at 5 goes back to 5.
  if (n == node && at < offset) offset = at;
  int32_t oldTop = 0;
  LayoutLine* old = lines_->get(lineOfIndex(index, false, oldTop));
  int32_t oldFirst = 0;
  int32_t oldEnd = 0;
  if (old) old->range(oldFirst, oldEnd);
  // The old end is adjusted by the edit so that it can be compared with the new one: a line over 0
  // to 10 that gains a character and does not rewrap ends at 11. All values of the old line are
  // read before the refill, as its pointer must not be used afterwards.
  oldEnd += change;
  const int32_t oldX = old ? old->xOfIndex(index, justification_) : 0;
  const int32_t oldHeight = old ? old->height : 0;

  refill(length + change);

  int32_t newTop = 0;
  LayoutLine* now = lines_->get(lineOfIndex(index, true, newTop));
  int32_t newFirst = 0;
  int32_t newEnd = 0;
  if (now) now->range(newFirst, newEnd);
  const int32_t newX = now ? now->xOfIndex(index, justification_) : 0;

  LayoutSurface* pane = view();
  // The refill is done by now, so a box without a pane is still laid out correctly and only the
  // repaint is skipped.
  if (!pane) return;
  win::RECT damage = pane->clientDocRect();
  if (insideTable) {
    damage.left = leftX;
    damage.right = rightX;
  }
  // Only a line that keeps its characters and its height keeps what is
  // drawn before the edit: a taller or shorter line moves its baseline,
  // and with it the tags and bullet at its start.
  if (old && now && newFirst == oldFirst && newEnd == oldEnd && now->height == oldHeight) {
    damage.top = boxY + std::min(oldTop, newTop);
    damage.bottom = damage.top + now->height;
    // The repaint starts at the edit only when its x did not move. Where justification shifts the
    // text, what stands before the edit has moved too, so the whole width is repainted.
    if (newX == oldX) damage.left = newX;
  } else {
    damage.top = boxY;
    damage.bottom = boxY + totalHeight();
  }
  pane->invalidateDocRect(&damage);
}

// ---- DocumentTextBox ----

DocumentTextBox::DocumentTextBox(LayoutContext* layoutContext, LayoutEngine* owner, const FormatState* format)
    : LineListBox(layoutContext), owner_(owner), format_(format) {
  // Replaces the plain LineArray that the base constructor has made.
  lines_ = std::make_unique<SourceLineArray>(format_);
}

// Must go on creating a SourceLineArray, because sourceLines casts to that type without a check.
void DocumentTextBox::resetLines() { lines_ = std::make_unique<SourceLineArray>(format_); }

SourceLineArray* DocumentTextBox::sourceLines() const { return static_cast<SourceLineArray*>(lines_.get()); }

int32_t DocumentTextBox::indexOf(const DocNode* /*node*/, int32_t at) const { return at; }

DocPosition DocumentTextBox::positionAt(int32_t index) const {
  // A negative index becomes 0, since the conversion to unsigned would turn it into a huge offset.
  return DocPosition{node, static_cast<uint32_t>(std::max(index, 0))};
}
