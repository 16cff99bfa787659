// EditCanvas: the main pane of a document frame (pane id 100).  The
// WYSIWYG, tags and source views of a document are all an EditCanvas; only
// its layout differs: a StructuredLayout on the root for documents with
// rules, a SourceView for the others.
//
// The layout keeps only a window of the document laid out around the
// visible part, so document y coordinates in this pane are measured from
// the top of that laid-out window.  Scrolling grows and drops the window:
// growing it upward moves everything below down by the added height, so
// the scroll origin and the drag points move with it and the picture stays
// where it was; dropping from the top moves them up.  The accumulated
// correction sums those shifts (grown height subtracted, dropped height
// added) until the canvas places the window anew.
//
// The canvas forwards every change notice of the document window to the
// layout (nothing happens while it has none), paints through it, computes
// the caret polygon of the selection (or of the display location, while a
// drag tracker shows a provisional selection), keeps the caret in view,
// hit-tests the mouse, chooses the drag tracker of a press and shows the
// context popup menu.
//
// Files: edit_canvas.cpp (layout, notices, painting, positions, events),
// edit_canvas_caret.cpp (caret polygon, blink, selection display),
// edit_canvas_scroll.cpp (windowed scrolling, scroll bars, reveals),
// edit_canvas_mouse.cpp (tracker choice, right button, popup menu),
// edit_canvas_hooks.cpp (the canvas's answers to the trackers and the
// caret commands).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "views/docwindow/doc_pane_window.h"
#include "views/layout/layout_context.h"
#include "views/layout/layout_engine.h"
#include "views/window/selection_span.h"

class DocView;
class FormatStack;
class PopupMenu;
class ViewWalker;

class EditCanvas : public DocPaneWindow {
 public:
  static constexpr int32_t kPaneId = 100;
  // Content width of documents with rules (and while there is no layout).
  static constexpr int32_t kRulesContentWidth = 2000;

  EditCanvas(ViewFrame* frame, DocView* document);
  ~EditCanvas() override;

  DocView* docView() const { return docView_; }
  LayoutEngine* layout() const { return layout_.get(); }
  FormatStack* formatStack() { return context_.formats; }

  // Fills the entries of canvas_hooks() still empty with the canvas's
  // answers (edit_canvas_hooks.cpp); every canvas does it when it is made.
  static void installCanvasHooks();

  // ---- the layout ----
  virtual void makeLayout();
  // Makes the layout if missing, rebuilds it, fills it down to twice the
  // window height from origin 0; with `reveal` runs the deferred reveal
  // and redraws the whole view.
  void relayout(bool reveal);
  // Restarts the laid-out window; with `clamp` re-clamps the origin.
  void resetLayoutTop(bool clamp);
  // Fills the layout around the origin y and makes it the new origin.
  void keepScrollOrigin(int32_t y);
  int32_t scrollCorrection() const { return correction_; }

  // ---- change notices (each does nothing without a layout) ----
  void onBeforeChange(const DocLocation& range);
  void onChanged(const DocLocation& range);
  void onInserted(const DocLocation& at);
  void onFormatReplaced(DocNode* node);
  void onStyleChanged(DocNode* node);
  void onNodeHidden(DocNode* node);
  void onNodeShown(DocNode* node);
  void onTextChanged(DocNode* node, uint32_t offset, int character);
  void onTextReplaced(DocNode* node, uint32_t offset, int character);
  void onTypingStarted();

  // ---- positions ----
  // The layout's hit at a window point; the node and offset hit.
  LayoutHit hitTestAt(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart);
  // Window x, baseline y and caret height of a position; false (and the
  // window's top or bottom edge) when it lies outside the laid-out window.
  bool positionToView(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height);
  // The same with the top (Clamped) or the bottom (Top) of its line.
  bool positionToViewClamped(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y);
  bool positionToViewTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y);
  void scrollToPosition(DocNode* node, int32_t offset, bool bias);

  // ---- the saved caret point of vertical caret movement ----
  void savePoint(int32_t x, int32_t y) {
    savedPoint_ = {x, y};
    hasSavedPoint_ = true;
  }
  win::POINT savedPoint() const { return savedPoint_; }
  bool hasSavedPoint() const { return hasSavedPoint_; }
  void clearSavedPoint() { hasSavedPoint_ = false; }

  // ---- caret and selection display (edit_canvas_caret.cpp) ----
  // The caret polygon of the drawn location into the caret list.
  void drawCaret();
  // The polygon of a location; empty when it shows no caret.
  void caretPolygon(const DocLocation& location, std::vector<win::POINT>& points);
  // The places a range shown here goes between: the drag's span for the
  // display location, the window's for its selection.
  bool spanOf(const DocLocation& location, SpanEnds* span) const;
  // The location whose caret is drawn instead of the selection (none).
  const ViewWalker* displayLocation() const { return display_.get(); }
  void setDisplayLocation(const DocLocation& location);
  void clearDisplayLocation();
  // Draws the caret of a drag's provisional selection (none: the
  // selection's again).
  void showProvisional(const DocLocation* location);
  // The places the provisional selection goes between (null: none); a
  // range between them is drawn in place of the whole nodes.
  void setDisplaySpan(const SpanEnds* span);
  // The element name shown in the context area.
  const std::string& contextName() const { return contextName_; }
  // The node shown last by any canvas (tests start over with none).
  static void forgetShownNode();

  // ---- popup menu (edit_canvas_mouse.cpp) ----
  void showPopupMenu();
  void selectPopupItem(int32_t menuId);
  PopupMenu* trackedPopup() const { return popup_; }

  // ---- overrides of the view window, in slot order ----
  void paintContent(const win::RECT& docRect) override;
  void handleEvent(InputEvent* event) override;
  void resize(InputEvent* event) override;
  void click(InputEvent*) override {}
  bool wantsSimpleClicks() override { return false; }
  DragTracker* mouseDown(InputEvent* event) override;
  void mouseReleased(InputEvent* event) override;
  void blinkCaret() override;
  void refreshSelection() override { drawCaret(); }
  void closeRequest(bool flag) override;
  void scrollToStart(bool vertical) override;
  void scrollToEnd(bool vertical) override;
  void scrollToThumb(bool vertical, int32_t position) override;
  void reclampScroll() override;
  void updateFrame() override;
  void scrollByY(int32_t delta) override;
  int32_t contentHeight() override;
  int32_t contentWidth() override;
  void pageSize(int32_t& page, int32_t& excess) override;
  int32_t verticalExtent() override;
  int32_t yToScrollPosition(int32_t y) override;
  bool scrollPositionToY(int32_t position, int32_t& y) override;
  void doRevealCaret() override;
  void doRevealStart() override;
  void doRevealEnd() override;
  void computeShape(const DocLocation* selection, ShapeRecord& record) override;
  // Showing a new selection (the pane's show-selection operation).
  void showSelection() override;
  void changeShape(ShapeRecord& old, const DocLocation* selection) override;
  void popupItemChosen(int32_t menuId) override { selectPopupItem(menuId); }

  // ---- what the document window tells its views ----
  bool hasLayout() const override { return layout_ != nullptr; }
  void relayoutFromTop() override { relayout(true); }
  void refillLayout() override;
  void reformatAroundSelection() override;
  void redrawWhole() override;
  void rereadOptions() override { relayout(true); }
  void rangeWillChange(const DocLocation& range) override { onBeforeChange(range); }
  void rangeDidChange(const DocLocation& range, bool) override { onChanged(range); }
  void nodeInserted(const DocLocation& at) override { onInserted(at); }
  void formatValueReplaced(DocNode* node) override { onFormatReplaced(node); }
  void nodeStyleChanged(DocNode* node) override { onStyleChanged(node); }
  void nodeHidden(DocNode* node) override { onNodeHidden(node); }
  void nodeShown(DocNode* node) override { onNodeShown(node); }
  void textChangedAt(DocNode* node, uint32_t offset) override;
  void textDeletedAt(DocNode* node, uint32_t offset, int character) override {
    onTextReplaced(node, offset, character);
  }
  void typingRunOpened(DocNode* node, uint32_t offset) override;
  void typingRunClosed(DocNode* node, uint32_t marks, const DocLocation& typed) override;

 protected:
  void setLayout(std::unique_ptr<LayoutEngine> layout) { layout_ = std::move(layout); }
  LayoutContext& layoutContext() { return context_; }
  // The location whose caret is drawn: the display location, else the
  // selection (none without a document).
  const DocLocation* drawnLocation();
  // The layout was made and is being filled for the first time.
  bool ensureLayout();
  // Shifts the scroll origin and the drag points by dy.
  void shiftOrigin(int32_t dy);
  // Repositions the laid-out window: correction reset, caret polygon
  // recomputed, whole view redrawn.
  void windowPlaced(int32_t originY);
  // Recomputes the caret polygon with the caret off the screen.
  void refreshShownCaret();
  // Fills the laid-out window down to two window heights below the origin
  // (scroll bars updated); answers the height added, -1 when it reached
  // that far already.
  int32_t fillWindow();
  // fillWindow after a keystroke of a typing run, painting what it gains.
  void fillAfterTyping();
  bool hasRules() const;
  void revealHorizontally(int32_t x);
  // A caret whose top lies in the document's first window height shows
  // the document's top (the tags before the first text too); one whose y
  // lies in the last window height shows the last window full.  Answer
  // whether they placed the view so.
  bool showDocumentTop(int32_t caretTop);
  bool showDocumentEnd(int32_t caretY);
  void centreHorizontally(int32_t x);
  // Right button released and mouse moves (edit_canvas_mouse.cpp).
  void rightButtonUp(InputEvent* event);
  void mouseMoved(InputEvent* event);
  // Tells the window the pointer's hit for a press, move or release.
  void reportPointer(int phase, InputEvent* event);
  // The caret goes where the middle button was pressed, and X's primary
  // selection is pasted there as the text it is (its "<" and "&" are
  // characters, as another program's selection holds no markup).
  void primaryPaste(InputEvent* event) override;
  void trackPopupAt(PopupMenu* menu, int32_t x, int32_t y);

 private:
  DocView* docView_;
  LayoutContext context_;
  std::unique_ptr<LayoutEngine> layout_;
  std::unique_ptr<ViewWalker> display_;
  SpanEnds displaySpan_;
  std::string contextName_;
  bool contextNameStored_ = false;
  win::POINT savedPoint_{};
  bool hasSavedPoint_ = false;
  PopupMenu* popup_ = nullptr;
  int32_t correction_ = 0;
  // The width the text was last wrapped to.
  int32_t wrapWidth_ = 0;
  LayoutHit lastHit_;
};
