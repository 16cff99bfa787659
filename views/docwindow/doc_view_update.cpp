// DocView: update brackets, the redraw hold, formatting suspension and the
// style batch.
#include "views/docwindow/doc_view.h"

#include <utility>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "platform/qt/update_area.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/window/view_window.h"

bool DocView::displaySuspended() const { return views_.empty() || suspension_ > 0 || hold_ > 0; }

void DocView::beginUpdate() {
  if (depth_ < 0) depth_ = 0;
  int16_t was = depth_++;
  if (was != 0 || displaySuspended()) return;
  for (ViewWindow* v : views_) v->viewControl(ViewWindow::kLock);
}

void DocView::endUpdate(bool redraw) {
  // An end without a begin acts as the outermost end.
  if (depth_ <= 0) depth_ = 1;
  int16_t was = depth_--;
  if (was != 1 || displaySuspended()) return;
  for (ViewWindow* v : views_) {
    v->reformatAroundSelection();
    v->viewControl(redraw ? ViewWindow::kUnlockRedraw : ViewWindow::kUnlock);
  }
}

void DocView::endUpdateAll() {
  for (ViewWindow* v : views_) v->clampLockDepth();
  endUpdate(true);
}

void DocView::updateViews() {
  ViewWindow* main = mainView();
  if (!document() || !main || suspension_ > 0 || hold_ > 0) return;
  main->redrawWhole();
}

void DocView::reformatAndUpdate() {
  resetFormatting();
  updateViews();
}

void DocView::holdRedraw() { ++hold_; }

void DocView::releaseRedraw(bool reselectAfter) {
  if (hold_ <= 0) {
    hold_ = 0;
    return;
  }
  if (--hold_ != 0) return;
  if (!mainView() || suspension_ > 0 || !reselectAfter) return;
  updateViews();
  reselect();
}

void DocView::forceRedraw() {
  hold_ = 1;
  releaseRedraw(true);
}

void DocView::paintPending() {
  if (displaySuspended()) return;
  for (ViewWindow* v : views_)
    if (v->drawWindow()) win::update_window(v->drawWindow());
}

void DocView::reselect() {
  // A selection inside a node that is hidden now takes the whole node, up
  // to the first visible ancestor.
  DocLocation again(selection());
  for (DocNode* n = again.node(); n && n->parent(); n = n->parent())
    if (!n->isVisible()) again.set(n->index(), n->index() + 1, n->parent());
  // Set as a location, so that the active end stays where it was.
  setSelection(again);
}

void DocView::reformatAll() {
  if (displaySuspended()) return;
  if (document()) reformatRange(DocLocation(document()->root(), 0, document()->root()->length()));
  resetFormatting();
  updateViews();
}

void DocView::resumeFormatting(bool refresh) {
  if (suspension_ <= 0) return;
  if (--suspension_ != 0) return;
  const bool deferred = std::exchange(relayoutDeferred_, false);
  if (!refresh && !deferred) return;
  ViewWindow* main = mainView();
  if (!main) return;
  main->relayoutFromTop();
  if (hold_ <= 0) main->redrawWhole();
}

void DocView::suspendAndRebuildFormats() {
  suspendFormatting();
  rebuildFormatValues();
  resumeFormatting(true);
}

void DocView::endStyleBatch() {
  if (styleBatch_ > 0) --styleBatch_;
}
