// TextDocView: the plain-text document window: a document window on a
// document without rules (checking off, an empty set of display options),
// whose root holds the file's text.  The open command reads files that are
// not structured documents into one; the interpret command runs its text;
// the HTML source window builds on it.
//
// A copy (clone) is a text window of its own: it never shares the source's
// display options, which go with the source.
//
// Stored form (read and write over a text stream): the root's text bytes,
// nothing else.  Reading drops trailing NUL characters and turns any other
// NUL into a blank: the tree keeps one NUL per child, and a stray one
// would no longer match a child.
#pragma once

#include <memory>
#include <string>

#include "views/docwindow/doc_view.h"

class TextDocView : public DocView {
 public:
  TextDocView();
  TextDocView(Document* document, DisplayOptions* options);
  ~TextDocView() override;

  // "Scratch", a running number 1 to 99 of the text windows' own (then 1
  // again) and `import_ext`; valid until the next call.
  static const char* nextUntitledName();
  std::string makeUntitledName() override { return nextUntitledName(); }
  static void setNextUntitledNumber(int number);

  // Readies a new window: an empty document without rules, checking off,
  // an empty set of display options, the formats rebuilt.
  void makeEmpty();

  // A new text window on a copy of this one's text, with its own empty
  // document, display options and checking off, the change count, the view
  // flags, the marks and the selection of this one; the caller owns it.
  // Null when the text could not be copied (the failure is raised).
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // State 0 clears the status text instead of showing the mode.
  void showRulesCheckingOff(int state) override;

  void setStructurePaneName(const char* name) { structurePaneName_ = name ? name : ""; }
  const char* structurePaneName() const { return structurePaneName_.c_str(); }

 private:
  void takeText(const std::string& text);

  std::string structurePaneName_ = DocView::structurePaneName();
  std::unique_ptr<DisplayOptions> ownOptions_;
};
