// DocView: the selection shown in its panes, and
// the answers its editing canvas asks for (context menu, cursor, wrap
// width).  The menus and cursors themselves belong to the shell, which
// fills the views' hook table.
#include "views/docwindow/doc_view.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/lengths.h"
#include "styles/style_value.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/window/view_shell_hooks.h"

void DocView::setSelection(const DocLocation& location) {
  if (!location.equals(selection())) span_.clear();
  RulesCheckedView::setSelection(location);
  for (ViewWindow* v : views_)
    if (auto* pane = dynamic_cast<DocPaneWindow*>(v)) pane->setSelectionFor(&selection());
  // The checker answers the menus and toolbars for the new selection.
  if (hasRules()) document()->rulesChecker().setSelection(selection());
}

void DocView::setSelectionSpan(const SpanEnds& ends) {
  span_.set(selection(), ends);
  // The panes show the span in place of the whole nodes.
  for (ViewWindow* v : views_)
    if (auto* pane = dynamic_cast<DocPaneWindow*>(v)) pane->setSelectionFor(&selection());
}

void keep_doc_view_selection_span(RulesCheckedView* window, const SpanEnds& ends) {
  if (auto* docView = dynamic_cast<DocView*>(window)) docView->setSelectionSpan(ends);
}

bool DocView::selectionSpan(SpanEnds* ends) const {
  return document() && span_.current(const_cast<DocView*>(this)->selection(), ends);
}

PopupMenu* DocView::fillContextMenu(const DocLocation& location) {
  auto fill = view_shell_hooks().fillContextMenu;
  return fill ? fill(this, location) : nullptr;
}

void DocView::runContextMenuEntry(PopupMenu* menu, int index) {
  if (auto run = view_shell_hooks().runContextMenuEntry) run(this, menu, index);
}

void DocView::setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset, int phase,
                                    const InputEvent*) {
  if (phase != kMouseMove) return;
  if (auto set = view_shell_hooks().setCursorForMouseMove) return set(this, view, hit, node, offset);
  if (view) view->showCursor(false);
}

void DocView::updateWrapWidth() {
  ViewWindow* main = mainView();
  FormatStack* stack = stacks_[0].get();
  if (!main || !stack) return;
  int32_t wanted = 0;
  if (getrc_bool("size_text_to_window", true)) {
    wanted = formatWidth(0);
  } else {
    if (!options_) return;
    const StyleValue& right = options_->global().rightMargin();
    wanted = to_device_pixels(right.number(), right.kind(), false);
  }
  if (wanted == stack->rootRight()) return;
  beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        resetFormatStacks();
        setFormatWidth(wanted);
        // The graphical tables are laid out for the new width; the division
        // of the document into segments does not depend on the width, so
        // the main view only fills its window again (a page of megabytes
        // is not divided again because its window was maximized).
        if (!displaySuspended() && document())
          reformatRange(DocLocation(document()->root(), 0, document()->root()->length()));
        if (ViewWindow* main = mainView()) main->refillLayout();
        updateViews();
        reselect();
      },
      [&] { failed = detach_pending_failure(); });
  endUpdate(true);
  if (failed) raise_failure(failed);
}
