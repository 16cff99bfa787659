// Layout boxes: one laid-out block of the document.  A LineListBox is a
// paragraph-like stretch of positions broken into lines; a DocumentTextBox
// holds the whole text of a document without rules in source lines.
//
// A box covers `length` positions from (node, offset), counted as
// comparePositions counts them; every position index a box, its lines and
// its runs use is counted from that first position.  y values are
// relative to the box top (the top margin included); x values are the
// box's own (the format's edges), so that a box at x = 0 answers document
// x.  Boxes are plain objects: the structured layout keeps them in its
// box list, the source layout owns its one text box.
//
// A box reaches its pane and document window through the layout context;
// lines reach the pane through their box, runs through their line.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/tree/visible_positions.h"
#include "platform/qt/win_types.h"
#include "views/layout/layout_engine.h"
#include "views/layout/layout_line.h"

class DocNode;
class LineArray;
class SourceLineArray;
struct LayoutContext;
struct LayoutSegment;

class LayoutBox {
 public:
  explicit LayoutBox(LayoutContext* context) : context_(context) {}
  LayoutBox(const LayoutBox&) = delete;
  LayoutBox& operator=(const LayoutBox&) = delete;

  // ---- operations, in table order ----
  virtual ~LayoutBox();
  virtual int32_t contentHeight() const = 0;
  virtual void hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart,
                       LayoutHit& hit) = 0;
  // x, the bottom y and the height of the caret at the position.
  virtual void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& bottom,
                        int32_t& height) = 0;
  virtual void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) = 0;
  virtual void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) = 0;
  virtual LayoutSegment* segment() const { return segment_; }
  virtual bool isTextBox() const = 0;
  // One character typed or deleted at (node, offset), the position index
  // `index` inside the box; `boxY` is the box top in document coordinates.
  virtual void afterCharInserted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) = 0;
  virtual void afterCharDeleted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) = 0;
  // Paints the content whose top-left is (x, y), window coordinates.
  virtual void paintContent(int32_t x, int32_t y, const win::RECT& update) = 0;
  virtual void shiftInserted(DocNode* /*node*/, int32_t /*offset*/, int32_t /*count*/) {}
  virtual void shiftDeleted(DocNode* /*node*/, int32_t /*offset*/, int32_t /*count*/) {}
  virtual void resetLines() = 0;

  // ---- every box ----
  int32_t totalHeight() const { return contentHeight() + topMargin + bottomMargin; }
  // Proportional inside the box; 0 for a box of no height.
  int32_t indexAtY(int32_t y) const;
  // Proportional inside the box; 0 for a box of no positions.
  int32_t yOfIndex(int32_t index) const;
  // When the box starts in the node at or after the offset, its offset
  // moves by count; then the class's own shift.
  void shiftAfterInsert(DocNode* node, int32_t offset, int32_t count);
  void shiftAfterDelete(DocNode* node, int32_t offset, int32_t count);
  // Paints the margins and then the content, the box's top-left at (x, y)
  // in window coordinates.
  void paintMargins(int32_t x, int32_t y, const win::RECT& update);
  // The x range the box paints in: its own inside a table, else the view's.
  void paintExtent(int32_t x, int32_t& left, int32_t& right) const;

  LayoutContext* context() const { return context_; }
  LayoutSurface* view() const;
  void setSegment(LayoutSegment* segment) { segment_ = segment; }

  DocNode* node = nullptr;
  int32_t offset = 0;
  int32_t length = 0;
  int16_t topMargin = 0;
  int16_t bottomMargin = 0;
  bool insideTable = false;
  uint16_t leftX = 0;
  uint16_t rightX = 0;

 protected:
  LayoutContext* context_;
  LayoutSegment* segment_ = nullptr;
};

// A picture floating at the left or right edge of a box's text: its run
// stays in its line, where it takes no room (the text runs on past it),
// and the box draws it here; the lines beside it are narrowed by the fill.
// x is the box's own, top counts from the top of the lines (below the
// top margin).
//
// A float reaching below its box's text goes on beside the lines of the
// boxes after it, which get a copy of it (`run` null): there top counts
// from that box's top, its top margin included, and is negative for a
// float that starts above it.
struct LineFloat {
  TextRun* run = nullptr;  // owned by its line; null in a copy carried on
  bool right = false;
  int32_t x = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The picture's element, and where a click on it lands.
  DocNode* picture = nullptr;
  DocPosition at{nullptr, 0};

  bool besideY(int32_t y) const { return y >= top && y < top + height; }
  int32_t bottom() const { return top + height; }
  friend bool operator==(const LineFloat& a, const LineFloat& b) {
    return a.right == b.right && a.x == b.x && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.picture == b.picture && a.at.node == b.at.node && a.at.offset == b.at.offset;
  }
};

// The sides whose floats a line break puts the text after it below
// (a BR's CLEAR).
namespace float_clear {
constexpr uint8_t kLeft = 1;
constexpr uint8_t kRight = 2;
}  // namespace float_clear

class LineListBox : public LayoutBox {
 public:
  explicit LineListBox(LayoutContext* context);
  ~LineListBox() override;

  int32_t contentHeight() const override { return contentHeight_; }
  void hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart, LayoutHit& hit) override;
  void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& bottom, int32_t& height) override;
  void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) override;
  void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) override;
  bool isTextBox() const override { return true; }
  void afterCharInserted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) override;
  void afterCharDeleted(DocNode* node, int32_t offset, int32_t index, int32_t boxY) override;
  void paintContent(int32_t x, int32_t y, const win::RECT& update) override;
  void resetLines() override;

  LineArray* lines() const { return lines_.get(); }
  const std::vector<LineFloat>& floats() const { return floats_; }
  void addFloat(const LineFloat& placed) { floats_.push_back(placed); }
  // The floats of the boxes above that reach into this one (set before
  // it is filled; kept through its refills).
  const std::vector<LineFloat>& carriedIn() const { return carriedIn_; }
  void setCarriedIn(std::vector<LineFloat> floats) { carriedIn_ = std::move(floats); }
  // The next box is text that flows on beside this box's floats: the box
  // is only as tall as its lines, else tall enough for its floats.
  void setFlowsOn(bool on);
  bool flowsOn() const { return flowsOn_; }
  // The sides (float_clear) a line break ending the box clears: the box
  // is tall enough for the floats on those sides.
  void clearFloats(uint8_t sides) { clears_ |= sides; }
  uint8_t clearedSides() const { return clears_; }
  // The floats, its own and those carried in, that reach below the box,
  // each with its top counted from the box's bottom: what the next box
  // flows beside.
  std::vector<LineFloat> carriedOut() const;
  // The line holding a position index: bias 0 gives a position at a line
  // start to the line before, bias 1 to the line starting there.  `top`
  // gets the line's top (the top margin included); -1 without lines.
  int32_t lineOfIndex(int32_t index, bool bias, int32_t& top) const;
  // The line under a y (clamped to the first and last line); -1 without
  // lines.
  int32_t lineAtY(int32_t y, int32_t& top) const;
  // The position index of (node, offset) counted from the box's first
  // position.
  virtual int32_t indexOf(const DocNode* node, int32_t offset) const;
  // The position `index` positions after the box's first one.
  virtual DocPosition positionAt(int32_t index) const;
  // Shrinks the lines, flags the last one, trims trailing blanks for right
  // and both justification and stores the content height.
  void finish();
  // Fills the box again from its first position over `count` positions.
  void refill(int32_t count);
  Justification justification() const { return justification_; }
  void setJustification(Justification j) { justification_ = j; }

  int16_t leftEdge = 0;
  int16_t rightEdge = 0;
  int16_t firstLineEdge = 0;

 protected:
  // The repair after one character: the line's band right of the caret
  // when the line kept its range, else the whole box.
  void damageAfterEdit(DocNode* node, int32_t offset, int32_t index, int32_t boxY, int32_t change);

  // Draws the floats, its own and those carried in, over the lines
  // painted in `area`.
  void paintFloats(int32_t x, int32_t y, int32_t linesBottom, const win::RECT& area);

  // The content height: the lines, and the floats that end in the box.
  void settleHeight();

  std::unique_ptr<LineArray> lines_;
  std::vector<LineFloat> floats_;
  std::vector<LineFloat> carriedIn_;
  bool flowsOn_ = false;
  uint8_t clears_ = 0;
  int32_t contentHeight_ = 0;
  Justification justification_ = Justification::kLeft;
};

// The whole text of a document without rules; its lines are source lines
// edited in place by the source layout.
class DocumentTextBox : public LineListBox {
 public:
  // `owner` is the source layout; `format` its format state.
  DocumentTextBox(LayoutContext* context, LayoutEngine* owner, const FormatState* format);
  void resetLines() override;
  // Positions are offsets in the node's text: a source run's start is one.
  int32_t indexOf(const DocNode* node, int32_t offset) const override;
  DocPosition positionAt(int32_t index) const override;
  SourceLineArray* sourceLines() const;
  LayoutEngine* owner() const { return owner_; }

 private:
  LayoutEngine* owner_;
  const FormatState* format_;
};
