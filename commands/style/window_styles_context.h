// WindowStylesContext: the document window as the "Styles" module's
// context while a text styles file is loaded into it.
//
// The display options are the window's; the primitives' commands 150 and
// 367 are dispatched to the window as script requests, so they run the
// window's style commands with their checks.  While a styles file is
// being loaded (the loading flag, set by StylesFileLoading) those commands
// are not undoable (the dispatcher releases them after running) and do not
// refresh the open style dialogs.
#pragma once

#include "styles/styles_context.h"

class DocView;

class WindowStylesContext : public StylesContext {
 public:
  explicit WindowStylesContext(DocView& view) : view_(view) {}
  DisplayOptions* displayOptions() override;
  // True when the window handled the request.
  bool issue(int command, ArgCursor& arguments) override;

 private:
  DocView& view_;
};

// Whether a text styles file is being loaded.
bool styles_file_loading();

// Makes the window's context current and sets the loading flag for a
// scope; both are put back at its end, also when a failure unwinds.
class StylesFileLoading {
 public:
  explicit StylesFileLoading(DocView& view);
  ~StylesFileLoading();
  StylesFileLoading(const StylesFileLoading&) = delete;
  StylesFileLoading& operator=(const StylesFileLoading&) = delete;

 private:
  WindowStylesContext context_;
  StylesContextScope scope_;
  bool saved_;
};
