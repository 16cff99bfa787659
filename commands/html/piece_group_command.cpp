#include "commands/html/piece_group_command.h"

#include <strings.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "commands/html/group_run_bracket.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/watched_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"

namespace {

struct Piece {
  uint32_t end = 0;  // == the position: no piece
  bool surroundable = false;
};

// The unit of the node that starts at the position: a child node, or the
// text up to the next child node (or the end).
uint32_t unit_end(DocNode* node, uint32_t position, uint32_t end) {
  DocNode* child = node->childAtOrAfter(position);
  if (child && child->index() == position) return position + 1;
  uint32_t next = child ? child->index() : end;
  return next < end ? next : end;
}

Piece next_piece(DocNode* node, uint32_t position, uint32_t end,
                 const std::function<bool(uint32_t, uint32_t)>& maySurround) {
  uint32_t to = unit_end(node, position, end);
  if (to <= position) return {position, false};
  DocNode* child = node->childAtOrAfter(position);
  bool startsWithNode = child && child->index() == position;
  if (!maySurround(position, to)) return startsWithNode ? Piece{to, false} : Piece{position, false};
  while (to < end) {
    uint32_t longer = unit_end(node, to, end);
    if (longer <= to || !maySurround(position, longer)) break;
    to = longer;
  }
  return {to, true};
}

}  // namespace

PieceGroupCommand::PieceGroupCommand(int16_t number, HtmlView* view, const char* element)
    : CommandGroup(number, view, nullptr), view_(view), elementName_(element ? element : "") {
  setCausesChange(true);
  setUndoable(true);
}

void PieceGroupCommand::readArguments(CommandRequest& request) {
  if (std::optional<std::string> text = request_text(request)) {
    text_ = *text;
    hasText_ = true;
  }
  use_up_request_texts(request);
  element_ = view_->elementIdByName(elementName_.c_str());
  if (element_ < 0 || !view_->document()) raise_failure(&cancel_failure());
}

bool PieceGroupCommand::send(CommandRequest& request) { return send_html_sub_request(*view_, request); }

void PieceGroupCommand::select(const DocLocation& location) {
  view_->setSelection(location);
}

bool PieceGroupCommand::maySurround(const DocLocation& range) {
  return view_->canSurround(range, element_, false) == 2;
}

void PieceGroupCommand::doIt() {
  before_.assignFields(view_->selection());
  if (!view_->selectionSpan(&spanBefore_)) spanBefore_ = {};
  restoreSelection_ = !spanBefore_.empty() ||
                      (!before_.isCaret() && view_->canSurround(before_, element_, false) == 0);
  AppFail* failed = nullptr;
  {
    GroupRunBracket bracket(*view_, *this);
    catch_frame([&] { run(); }, [&] { failed = detach_pending_failure(); });
  }
  UndoHistory* done = history();
  if (failed) {
    // Nothing of a failed run stays behind.
    if (done) done->undo(INT32_MAX);
    view_->setSelection(before_);
    view_->redisplay();
    raise_failure(failed);
    return;
  }
  if (!done || done->undoCount() == 0) {
    view_->redisplay();
    raise_failure(&cancel_failure());
    return;
  }
  after_.assignFields(view_->selection());
  view_->redisplay();
  CommandGroup::doIt();
}

void PieceGroupCommand::run() {
  WatchedLocation whole(before_);
  const DocLocation& range = *whole;
  if (!spanBefore_.empty()) {
    spanAfter_ = walkSpan(range, spanBefore_);
  } else {
    walk(range.node(), range.start(), range.end());
  }
  if (!restoreSelection_) return;
  select(*whole);
  if (!spanAfter_.empty()) view_->setSelectionSpan(spanAfter_);
}

SpanEnds PieceGroupCommand::walkSpan(const DocLocation& covering, const SpanEnds& ends) {
  WatchedLocation start(ends.startNode, ends.startOffset, ends.startOffset);
  WatchedLocation end(ends.endNode, ends.endOffset, ends.endOffset);
  std::vector<SpanPiece> pieces = span_pieces(covering.node(), ends);
  // Last first: the edits of a range leave the ranges before it as they were.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    DocLocation range(piece->node, piece->start, piece->end);
    // The window's affixes (a list item's bullet) are no content.
    range.keepOffGenerated();
    if (!range.isCaret()) walk(range.node(), range.start(), range.end());
  }
  // The places stay in their own nodes, which undo and redo keep (a node
  // made by the run is not).  The end place stood at the end of a range
  // that is now an element: the span ends after that element.
  uint32_t startOffset = start->node() == ends.startNode ? start->start() : ends.startOffset;
  uint32_t endOffset = end->node() == ends.endNode ? end->start() : ends.endOffset;
  DocNode* made = ends.endNode->childAtOrAfter(endOffset);
  if (made && made->index() == endOffset && made->elementId() == element_) ++endOffset;
  return span_ends_for(covering, ends.startNode, startOffset, ends.endNode, endOffset);
}

void PieceGroupCommand::settleSelection(bool undoing) {
  if (!restoreSelection_) return;
  select(undoing ? before_ : after_);
  const SpanEnds& span = undoing ? spanBefore_ : spanAfter_;
  if (span.empty()) return;
  // Only places that lie in the selection again make its span.
  SpanEnds ends = span_ends_for(view_->selection(), span.startNode, span.startOffset, span.endNode, span.endOffset);
  if (!ends.empty()) view_->setSelectionSpan(ends);
}

void PieceGroupCommand::undo() { replay(true); }

void PieceGroupCommand::redo() { replay(false); }

void PieceGroupCommand::replay(bool undoing) {
  AppFail* failed = replay_with_redraw_held(*view_, false, [&] {
    if (undoing)
      CommandGroup::undo();
    else
      CommandGroup::redo();
  });
  if (failed) return raise_failure(failed);
  settleSelection(undoing);
  view_->redisplay();
}

bool PieceGroupCommand::isTable(const DocNode* node) {
  return view_->isElement(node, view_->elementId(HtmlView::kTable));
}

void PieceGroupCommand::walk(DocNode* node, uint32_t start, uint32_t end) {
  DocLocation range(node, start, end);
  if (start == end || maySurround(range)) {
    select(range);
    applyAtSelection();
    return;
  }
  // What is left of the range to walk, kept right by the edits of each
  // piece (a piece becomes one node, a join takes a neighbour away).
  WatchedLocation rest(node, start, end);
  auto may = [&](uint32_t from, uint32_t to) {
    DocLocation part(rest->node(), from, to);
    return maySurround(part);
  };
  while (rest->start() < rest->end()) {
    DocNode* at = rest->node();
    uint32_t position = rest->start();
    Piece piece = next_piece(at, position, rest->end(), may);
    if (piece.end <= position) return;
    rest->set(piece.end, rest->end());
    if (piece.surroundable) {
      select(DocLocation(at, position, piece.end));
      applyAtSelection();
      continue;
    }
    DocNode* first = at->childAtOrAfter(position);
    if (isTable(first))
      walkTable(first);
    else if (view_->isTableElement(first))
      walkCells(first);
    else
      walkContent(first);
  }
}

void PieceGroupCommand::walkContent(DocNode* node) {
  if (!node) return;
  uint32_t start = content_start(node);
  uint32_t end = node->lengthWithoutClosingAffix();
  if (start < end) walk(node, start, end);
}

void PieceGroupCommand::walkTable(DocNode* table) {
  if (DocNode* caption = view_->tableCaption(table)) walkContent(caption);
  for (DocNode* child = table->firstChild(); child; child = child->next())
    if (view_->isTableElement(child)) walkCells(child);
}

// The cells one after the other, as the cell navigation moves between
// them; the walk leaves the body when the navigation does, and ends where
// it would come back to a place it walked (a navigation that stays put or
// starts over).
void PieceGroupCommand::walkCells(DocNode* body) {
  auto firstCell = doc_view_table_hooks().firstCell;
  DocNode* cell = firstCell ? firstCell(*view_, body) : nullptr;
  if (!cell) return;
  std::set<DocNode*> walked{cell};
  DocLocation content;
  content.selectContent(cell);
  select(content);
  walkContent(cell);
  for (;;) {
    CommandRequest next(cmd::kGoToNextTableCell);
    if (!send(next)) return;
    const DocLocation& selection = view_->selection();
    DocNode* node = selection.node();
    bool inBody = false;
    for (DocNode* n = node; n && !inBody; n = n->parent()) inBody = n == body;
    if (!inBody || !walked.insert(node).second) return;
    if (!selection.isCaret()) walk(node, selection.start(), selection.end());
  }
}
