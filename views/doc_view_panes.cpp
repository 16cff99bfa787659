// DocView: the main view the window makes for its frame.
#include "views/doc_view.h"

#include "views/plain_main_pane.h"

DocPaneWindow* DocView::createMainView(ViewFrame* frame) { return new PlainMainPane(frame, this); }
