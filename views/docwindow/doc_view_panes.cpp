// DocView: the main view the window makes for its frame.
#include "views/docwindow/doc_view.h"

#include "views/docwindow/edit_canvas.h"

DocPaneWindow* DocView::createMainView(ViewFrame* frame) { return new EditCanvas(frame, this); }
