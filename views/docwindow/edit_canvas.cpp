// EditCanvas: construction, the layout, the change notices, painting, the
// position queries and the events the canvas handles itself.
#include "views/docwindow/edit_canvas.h"

#include <algorithm>
#include <cstdint>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/input_event.h"
#include "document/tree/text_node.h"
#include "document/tree/view_walker.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_readers.h"
#include "views/docwindow/doc_view.h"
#include "views/source/source_view.h"
#include "views/layout/structured_layout.h"
#include "views/window/view_shell_hooks.h"

namespace {

// The location that selects a node in its parent.
DocLocation selecting(DocNode* node) {
  DocLocation at(node, 0, 0);
  at.selectNode();
  return at;
}

}  // namespace

EditCanvas::EditCanvas(ViewFrame* frame, DocView* document) : DocPaneWindow(frame, document), docView_(document) {
  setControlId(kPaneId);
  setContextAreaWidth(getrc_int_bounded("context_area_width", 120, 0, 32767));
  installCanvasHooks();
}

EditCanvas::~EditCanvas() {
  if (docView_) docView_->removeView(this);
  // The layout refers to the context and the pane: it goes first.
  layout_.reset();
}

bool EditCanvas::hasRules() const { return docView_ && docView_->hasRules(); }

// ---- the layout ----

void EditCanvas::makeLayout() {
  if (!docView_ || !docView_->document()) return;
  docView_->fillLayoutContext(context_, this);
  DocRootNode* root = docView_->document()->root();
  if (hasRules())
    setLayout(std::make_unique<StructuredLayout>(&context_, root));
  else
    setLayout(std::make_unique<SourceView>(&context_, root));
}

bool EditCanvas::ensureLayout() {
  if (layout_) return false;
  makeLayout();
  return layout_ != nullptr;
}

void EditCanvas::relayout(bool reveal) {
  // Nothing is formatted while the window gathers changes (opening a page
  // sets every node's format): the layout is made once, when it resumes.
  if (docView_ && docView_->formattingSuspension() > 0) {
    docView_->deferRelayout();
    return;
  }
  ensureLayout();
  if (!layout_) return;
  // The display flags may have changed since the layout was made.
  docView_->fillLayoutContext(context_, this);
  layout_->rebuild();
  layout_->extendDown(2 * height());
  originY_ = 0;
  correction_ = 0;
  updateScrollBars();
  if (!reveal) return;
  runDeferredReveal();
  invalidateDocRect(nullptr);
}

void EditCanvas::refillLayout() {
  if (!layout_ || (docView_ && docView_->formattingSuspension() > 0)) {
    relayout(true);
    return;
  }
  // The division of the document does not depend on the widths: only the
  // laid-out window's boxes are made again.
  docView_->fillLayoutContext(context_, this);
  resetLayoutTop(true);
  updateScrollBars();
  invalidateDocRect(nullptr);
}

void EditCanvas::resetLayoutTop(bool clamp) {
  if (!layout_) return;
  layout_->restart(2 * height());
  if (clamp) keepScrollOrigin(originY_);
}

int32_t EditCanvas::fillWindow() {
  const int32_t wanted = originY_ + 2 * height() - layout_->height();
  if (wanted <= 0) return -1;
  const int32_t added = layout_->extendDown(wanted);
  updateScrollBars();
  return added;
}

void EditCanvas::reformatAroundSelection() {
  if (!layout_) return;
  // An edit drops the boxes it touched: the view is filled again.
  if (fillWindow() >= 0) invalidateDocRect(nullptr);
}

void EditCanvas::redrawWhole() {
  // Notices outside an update bracket (a list's items renumbered after a
  // command, say) drop boxes without the bracket's end to fill the window
  // again: the whole view is drawn from a filled window.
  if (layout_) fillWindow();
  invalidateDocRect(nullptr);
}

// ---- change notices ----

void EditCanvas::onBeforeChange(const DocLocation& range) {
  // The range about to go is passed on: the layout takes its positions
  // out of its division of the document before the tree changes.
  if (layout_) layout_->rangeRemoving(range);
}

void EditCanvas::onChanged(const DocLocation& range) {
  if (layout_) layout_->rangeInserted(range);
}

void EditCanvas::onInserted(const DocLocation& at) {
  if (layout_ && at.node()) layout_->nodeReplaced(at.node(), nullptr);
}

void EditCanvas::onFormatReplaced(DocNode* node) {
  if (layout_ && node) layout_->formatChanged(node, nullptr);
}

void EditCanvas::onStyleChanged(DocNode* node) {
  if (layout_ && node) layout_->styleChanged(node, nullptr);
}

void EditCanvas::onNodeHidden(DocNode* node) {
  if (layout_ && node) layout_->rangeRemoving(selecting(node));
}

void EditCanvas::onNodeShown(DocNode* node) {
  if (layout_ && node) layout_->rangeInserted(selecting(node));
}

void EditCanvas::textChangedAt(DocNode* node, uint32_t offset) {
  int character = 0;
  if (node && node->hasText() && offset < node->length())
    character = static_cast<unsigned char>(static_cast<TextNode*>(node)->text().at(offset));
  onTextChanged(node, offset, character);
}

// A typed character may rebuild the laid-out window to its old height
// only; keystrokes come without the update bracket that fills it again, so
// the window is filled here to two window heights below the origin, and
// what it gains is painted.
void EditCanvas::fillAfterTyping() {
  const int32_t was = layout_->height();
  if (fillWindow() <= 0) return;
  win::RECT gained{0, was, INT16_MAX, INT16_MAX};
  invalidateDocRect(&gained);
}

// The caret moves with every typed or erased character, whether or not the
// line's height changed; a caret off the screen is brought into view, so
// that what is typed is seen where it lands.
void EditCanvas::onTextChanged(DocNode* node, uint32_t offset, int character) {
  if (!layout_ || !node) return;
  layout_->charInserted(node, static_cast<int32_t>(offset), character);
  fillAfterTyping();
  refreshShownCaret();
  runDeferredReveal();
}

void EditCanvas::onTextReplaced(DocNode* node, uint32_t offset, int character) {
  if (!layout_ || !node) return;
  layout_->charDeleted(node, static_cast<int32_t>(offset), character);
  fillAfterTyping();
  refreshShownCaret();
  runDeferredReveal();
}

void EditCanvas::typingRunOpened(DocNode* node, uint32_t offset) {
  if (!layout_ || !node) return;
  layout_->typingRunOpened(node, static_cast<int32_t>(offset));
  fillAfterTyping();
  refreshShownCaret();
  runDeferredReveal();
}

void EditCanvas::typingRunClosed(DocNode* node, uint32_t marks, const DocLocation& typed) {
  if (!layout_ || !node) return;
  layout_->typingRunClosed(node, static_cast<int32_t>(marks), typed);
  fillAfterTyping();
}

void EditCanvas::onTypingStarted() {
  if (layout_) layout_->typingStarted();
}

// ---- painting ----

void EditCanvas::paintContent(const win::RECT& docRect) {
  if (layout_ && docView_ && docView_->tableWidthsPending() && !printing()) docView_->sizePendingTables();
  if (!layout_) {
    DocPaneWindow::paintContent(docRect);
    return;
  }
  layout_->paint(-originX_, -originY_, docToViewRect(docRect));
  if (printing()) return;
  // Below the laid-out window there is only background.  The caret is put
  // back by the view's paint, after this.
  win::RECT below = docRect;
  below.top = std::max(below.top, layout_->height());
  if (below.top < below.bottom) fillRect(below);
}

// ---- positions ----

LayoutHit EditCanvas::hitTestAt(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) {
  node = nullptr;
  offset = 0;
  atLineStart = false;
  if (!layout_) return {};
  return layout_->hitTest(x + originX_, y + originY_, node, offset, atLineStart);
}

bool EditCanvas::positionToView(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height) {
  x = -originX_;
  y = -originY_;
  height = 0;
  if (!layout_) return false;
  const int where = layout_->compareWithWindow(node, offset, bias);
  if (where > 0) y = layout_->height() - originY_;
  if (where != 0) return false;
  layout_->caretBox(node, offset, bias, x, y, height);
  x -= originX_;
  y -= originY_;
  return true;
}

bool EditCanvas::positionToViewClamped(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) {
  x = -originX_;
  y = -originY_;
  if (!layout_) return false;
  const int where = layout_->compareWithWindow(node, offset, bias);
  if (where > 0) y = layout_->height() - originY_;
  if (where != 0) return false;
  bool atStart = false;
  layout_->lineTop(node, offset, bias, x, y, atStart);
  x -= originX_;
  y -= originY_;
  return true;
}

bool EditCanvas::positionToViewTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y) {
  x = -originX_;
  y = -originY_;
  if (!layout_) return false;
  const int where = layout_->compareWithWindow(node, offset, bias);
  if (where > 0) y = layout_->height() - originY_;
  if (where != 0) return false;
  bool atEnd = false;
  layout_->lineBottom(node, offset, bias, x, y, atEnd);
  x -= originX_;
  y -= originY_;
  return true;
}

void EditCanvas::scrollToPosition(DocNode* node, int32_t offset, bool bias) {
  int32_t x = 0;
  int32_t y = 0;
  if (positionToViewClamped(node, offset, bias, x, y)) scrollByY(y);
}

// ---- events ----

void EditCanvas::handleEvent(InputEvent* event) {
  if (event->command() == 0) {
    switch (event->kind()) {
      case event_kind::kRightButtonUp:
        rightButtonUp(event);
        return;
      case event_kind::kMouseMove:
        mouseMoved(event);
        return;
      default:
        break;
    }
  }
  DocPaneWindow::handleEvent(event);
}

void EditCanvas::closeRequest(bool flag) {
  if (flag) {
    view_run_command(nullptr, cmd::kCloseFile);
    return;
  }
  show(true);
}
