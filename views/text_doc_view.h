// TextDocView: the plain-text document window: a document window on a
// document without rules, whose main view shows the text as lines of
// source.  This is the least of it that the HTML source window builds on:
// the operations it refines (command states, menu set-up, the menu item
// texts and the structure pane's name).
#pragma once

#include <string>

#include "views/doc_view.h"

class TextDocView : public DocView {
 public:
  TextDocView() = default;
  TextDocView(Document* document, DisplayOptions* options) : DocView(document, options) {}

  // Sets the command-state entries of the window (nothing of its own yet).
  virtual void updateCommandStates() {}
  // The main frame's menu item of the command gets the text.
  void setMenuItemString(int16_t command, const char* text);
  void setStructurePaneName(const char* name) { structurePaneName_ = name ? name : ""; }
  const char* structurePaneName() const { return structurePaneName_.c_str(); }

 private:
  std::string structurePaneName_ = DocView::structurePaneName();
};
