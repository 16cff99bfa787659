// PlainMainPane: the main view (pane id 100) a document window makes until
// the editing canvas takes its place: a document pane that shows nothing
// but its background, so that a frame and its side panes can live.
#pragma once

#include "views/docwindow/doc_pane_window.h"

class PlainMainPane : public DocPaneWindow {
 public:
  static constexpr int kPaneId = 100;

  PlainMainPane(ViewFrame* frame, RulesCheckedView* document) : DocPaneWindow(frame, document) {
    setControlId(kPaneId);
  }
  int32_t contentHeight() override { return 0; }
  int32_t contentWidth() override { return 0; }
};
