// SplitInsertCommand: inserts a fragment the command builds at the caret of
// an HTML window, splitting the enclosing elements one after the other
// until the rules allow it there: a horizontal rule in a paragraph cuts the
// paragraph in two and stands between the halves.  The command itself is
// insert-horizontal-rule; images, form controls and HTML strings derive
// from it and build other fragments.
//
// Reading the arguments fixes the insertion position (out of any text or
// other non-element node, collapsed to its end) and builds the fragment;
// nothing in the document changes before doIt.  The second halves made on
// the first do are kept in order and reused by every redo, so the document
// gets the same nodes back; undo takes the insertion out, then joins the
// halves back last made first, the emptied halves going to the split
// fragment.  A refusal met while splitting (an ancestor that is not an
// element) joins back what that run had split first: a refused command
// leaves the document as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/core/document_command.h"

class DocLocation;
class DocNode;
class Document;
class HtmlView;

class SplitInsertCommand : public DocumentCommand {
 public:
  SplitInsertCommand(int16_t number, HtmlView* view);
  ~SplitInsertCommand() override;

  void readArguments(CommandRequest& request) override;
  // The command makes its own room: always allowed.
  int rulesPermission() override { return 2; }
  void doIt() override;
  void undo() override;
  void redo() override;

  // The fragment to insert (owned by the command from then on), or null to
  // refuse.  The base builds one HR.
  virtual Document* buildFragment(CommandRequest& request);
  // Where the selection goes after the insertion.  `state` is the start of
  // the innermost second half when something was split, else null.
  virtual void afterInsert(const DocLocation* state);

  HtmlView* htmlView() const { return htmlView_; }
  Document* fragment() const { return fragment_; }
  Document* splitFragment() const { return splitFragment_; }
  const std::vector<DocNode*>& splitNodes() const { return splitNodes_; }
  // The inserted content while done.
  const DocLocation* inserted() const { return inserted_; }
  const DocLocation* position() const { return position_; }

 protected:

 private:
  // The splits and the exchange shared by do and redo.
  void perform(bool redoing);
  // Joins the last `count` split nodes back (last made first).
  void joinBack(size_t count);
  void applyInsideUpdate(void (SplitInsertCommand::*step)(bool), bool redoing);
  void takeOut(bool);

  HtmlView* htmlView_;
  Document* fragment_ = nullptr;
  Document* splitFragment_ = nullptr;
  DocLocation* savedSelection_ = nullptr;
  DocLocation* position_ = nullptr;
  DocLocation* inserted_ = nullptr;
  std::vector<DocNode*> splitNodes_;
};
