// PieceGroupCommand: the base of the HTML commands that put an element
// (a phrase element, FONT) over a selection by issuing ordinary element
// requests to their window, gathered into one group: one undo step, one
// change of the document, one macro form (the command's own).
//
// A selection dragged across elements (a span, selection_span.h) is
// handled as the ranges between its places, each as a selection of its
// own, so that only the selected text changes and the whole elements the
// window's selection covers stay as they were; the span is the selection
// again afterwards, and after undo and redo.
//
// The selection is handled as a whole when it is empty or the element may
// surround it; otherwise piece by piece.  A piece is the longest run of
// text and child nodes from the current position that the element may
// surround, or a single child node that it may not (the walk then goes
// into it): a TABLE gives its caption's content and the cells of its
// table bodies, a table body its cells, any other node its content.  A
// run of text that the element may not surround ends the walk.  Each
// piece that may be surrounded becomes the window's selection and the
// subclass applies the element there (applyAtSelection).
//
// While it runs the command holds a nested group on the window's undo
// history, macro recording is suspended, and the window is in an update,
// a busy state and a redraw hold.  All of them end on every path; when
// the walk fails, what it did so far is undone first and the failure then
// passes on, so no later command falls into the group.  A run that issued
// nothing (the caret only moved) is no command: it ends with the silent
// cancel, leaving the caret where it went.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/command_group.h"
#include "document/tree/doc_location.h"
#include "views/window/selection_span.h"

class CommandRequest;
class DocNode;
class HtmlView;

class PieceGroupCommand : public CommandGroup {
 public:
  // `element` names the element the command puts on.
  PieceGroupCommand(int16_t number, HtmlView* view, const char* element);

  // Remembers the request's text and the element id; an element the
  // document's rules do not know cancels silently.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  bool restoresSelection() const { return restoreSelection_; }
  const std::string& text() const { return text_; }
  bool hasText() const { return hasText_; }

 protected:
  // Puts the element on at the window's selection (a piece, or the whole
  // selection), through requests sent with send().
  virtual void applyAtSelection() = 0;
  // Sends a request to the window; true when it was carried out.
  bool send(CommandRequest& request);
  void select(const DocLocation& location);
  bool maySurround(const DocLocation& range);

  HtmlView* view_;
  int element_ = -1;

 private:
  void run();
  // The span's ranges, last first; the span's places as the edits left them.
  SpanEnds walkSpan(const DocLocation& covering, const SpanEnds& ends);
  void walk(DocNode* node, uint32_t start, uint32_t end);
  void walkContent(DocNode* node);
  void walkTable(DocNode* table);
  void walkCells(DocNode* body);
  bool isTable(const DocNode* node);
  void settleSelection(bool undoing);
  void replay(bool undoing);

  std::string elementName_;
  std::string text_;
  bool hasText_ = false;
  DocLocation before_;  // the selection before the first run
  DocLocation after_;   // the same selection as the first run left it
  SpanEnds spanBefore_;  // the span of before_ (empty: none)
  SpanEnds spanAfter_;   // its places as the first run left them
  bool restoreSelection_ = false;
};
