// LayoutEngine: the layout object a document pane owns.  It turns the
// document into boxes of lines of measured runs, answers the geometric
// questions of the pane (where a position lies, which position lies under a
// point, how tall the document is) and repaints rectangles.
//
// A layout lays out only a window of the document around the visible part.
// It counts the document in scroll units (positions for documents with
// rules, text lines for the others); every y it answers is relative to the
// top of its laid-out window.
//
// The layout refers to the surface it lays out for and never owns it;
// everything it needs of it (drawing context, tag metrics, printing flag,
// scroll origin) is a LayoutSurface's, which the document pane implements.
#pragma once

#include <cstdint>
#include <vector>

#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

class DocLocation;
class DocNode;
class FormatValue;
class LayoutSurface;
class StyleRecord;

// What a hit test answers besides the position: the point inside the hit
// run and line, the run's size and the hit code (the codes are in
// text_run.h).
struct LayoutHit {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t code = 0;
  friend constexpr bool operator==(const LayoutHit&, const LayoutHit&) = default;
};

// The script name of the tag kind a hit names (codes 1 to 10); null for
// every other code.
const char* tag_hit_kind_name(const LayoutHit& hit);

class LayoutEngine : public ObjectBase {
 public:
  explicit LayoutEngine(LayoutSurface* view) : view_(view) {}
  LayoutEngine(const LayoutEngine&) = delete;
  LayoutEngine& operator=(const LayoutEngine&) = delete;

  // ---- operations, in slot order ----
  virtual void rebuild() = 0;
  virtual void moveToIndex(int32_t index) = 0;
  virtual void moveToLocation(DocNode* node, int32_t offset) = 0;
  virtual int32_t indexAtY(int32_t y) = 0;
  // Answers whether the index lies inside the laid-out window.
  virtual bool yOfIndex(int32_t index, int32_t& y) = 0;
  virtual void scrollSteps(int32_t& lineStep, int32_t& pageStep) = 0;
  virtual int32_t extent() = 0;
  // Answers whether the index lies in a laid-out box; none in the base.
  virtual bool yOfLaidOutIndex(int32_t /*index*/, int32_t& /*y*/, int32_t& /*height*/) { return false; }
  virtual void rangeRemoving(const DocLocation& range) = 0;
  virtual void rangeInserted(const DocLocation& range) = 0;
  virtual void nodeReplaced(DocNode* newNode, DocNode* oldNode) = 0;
  virtual void formatChanged(DocNode* node, FormatValue* previous) = 0;
  virtual void styleChanged(DocNode* node, StyleRecord* previous) = 0;
  virtual int32_t extendDown(int32_t pixels) = 0;
  virtual int32_t extendUp(int32_t pixels) = 0;
  virtual int32_t dropTop(int32_t pixels) = 0;
  virtual int32_t dropBottom(int32_t pixels) = 0;
  virtual void restart(int32_t pixels) = 0;
  virtual int32_t height() = 0;
  virtual void paint(int32_t originX, int32_t originY, const win::RECT& update) = 0;
  virtual void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height) = 0;
  virtual void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowStart) = 0;
  virtual void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowEnd) = 0;
  virtual LayoutHit hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) = 0;
  // -1 before the laid-out window, 0 inside, 1 after.
  virtual int compareWithWindow(DocNode* node, int32_t offset, bool bias) = 0;
  // Called when a typing run begins.
  virtual void typingStarted() = 0;
  virtual void refreshText() = 0;
  virtual bool charInserted(DocNode* node, int32_t offset, int character) = 0;
  virtual bool charDeleted(DocNode* node, int32_t offset, int character) = 0;
  virtual void shiftAfterInsert(DocNode* node, int32_t offset, int32_t count) = 0;
  virtual void shiftAfterDelete(DocNode* node, int32_t offset, int32_t count) = 0;
  // A typing run opened at (node, offset): its two marks went in there.
  // Marks hold no position.  The base takes them as a character typed
  // there, as the source layout lays its text out.
  virtual void typingRunOpened(DocNode* node, int32_t offset) { charInserted(node, offset, 0); }
  // The run closed: its marks came out at (node, marks); `typed` covers
  // the text it typed, each character of which was told as it came.  The
  // base takes the text as inserted.
  virtual void typingRunClosed(DocNode* /*node*/, int32_t /*marks*/, const DocLocation& typed) {
    rangeInserted(typed);
  }
  virtual int32_t snapY(int32_t value, int32_t step, int32_t& remainder) = 0;
  virtual int32_t snapX(int32_t value, int32_t step, int32_t& remainder) = 0;
  // The rectangles of the pictures floating at the left margin of the
  // laid-out window's paragraphs (their lines start right of them), in
  // the coordinates the other answers use; none by default.
  virtual std::vector<win::RECT> leftFloats() { return {}; }

  LayoutSurface* view() const { return view_; }

 private:
  LayoutSurface* view_;
};
