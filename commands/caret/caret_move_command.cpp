#include "commands/caret/caret_move_command.h"

#include "commands/caret/caret_word_moves.h"
#include "commands/caret/table_walk.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/select_up_to_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/window/canvas_hooks.h"
#include "views/window/caret_position_steps.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

bool extending(int16_t n) { return n >= cmd::kExtendToNextWordStart && n <= cmd::kExtendToStart; }

// The moves toward the document's start.
bool backward(int16_t n) {
  switch (n) {
    case cmd::kContractSelectionLeft:
    case cmd::kExtendToBeforeContainer:
    case cmd::kExtendToLineStart:
    case cmd::kExtendToPreviousWordStart:
    case cmd::kExtendToStart:
    case cmd::kGoToBeforeContainer:
    case cmd::kGoToFirstTableCellInColumn:
    case cmd::kGoToFirstTableCellInRow:
    case cmd::kGoToLineStart:
    case cmd::kGoToPreviousElement:
    case cmd::kGoToPreviousWordEnd:
    case cmd::kGoToPreviousWordStart:
    case cmd::kGoToStart:
      return true;
    default:
      return false;
  }
}

void refuse() { raise_failure(&cancel_failure()); }

// A bound on the steps of a walk: no walk visits more places than that.
constexpr int kMaxSteps = 1 << 22;

}  // namespace

CaretMoveCommand::CaretMoveCommand(int16_t number, DocView* window) : EditCommand(number, window), window_(window) {}

void CaretMoveCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void CaretMoveCommand::doIt() {
  const int16_t n = commandNumber();
  if (!window_->document() || !window_->selection().node()) return refuse();
  if (n == cmd::kContractSelectionLeft || n == cmd::kContractSelectionRight) {
    if (window_->selection().isCaret()) return refuse();
    contract();
    return EditCommand::doIt();
  }
  DocNode* node = nullptr;
  uint32_t offset = 0;
  bool afterLineEnd = false;
  if (!target(node, offset, afterLineEnd) || !node) return refuse();
  if (extending(n))
    extend(node, offset);
  else if (!go(node, offset, afterLineEnd))
    return refuse();
  window_->redisplay();
  show(window_->selection().activeEnd() != 0);
  EditCommand::doIt();
}

bool CaretMoveCommand::target(DocNode*& node, uint32_t& offset, bool& afterLineEnd) {
  const DocLocation& selection = window_->selection();
  const int16_t n = commandNumber();
  const bool back = backward(n);
  // Where the move starts: the active end of an extension (for a caret the
  // end it extends from), else the end in the direction of the move.
  node = selection.node();
  offset = extending(n) && !selection.isCaret() ? selection.activePosition() : back ? selection.start() : selection.end();
  WordPlace place{node, offset};
  bool found = false;
  switch (n) {
    case cmd::kGoToNextWordStart:
    case cmd::kExtendToNextWordStart:
      found = next_word_start(window_, place);
      break;
    case cmd::kGoToNextWordEnd:
    case cmd::kExtendToNextWordEnd:
      found = next_word_end(window_, place);
      break;
    case cmd::kGoToPreviousWordStart:
    case cmd::kExtendToPreviousWordStart:
      found = previous_word_start(window_, place);
      break;
    case cmd::kGoToPreviousWordEnd:
      found = previous_word_end(window_, place);
      break;
    case cmd::kGoToAfterContainer:
    case cmd::kExtendToAfterContainer:
    case cmd::kGoToBeforeContainer:
    case cmd::kExtendToBeforeContainer:
      return containerTarget(node, offset);
    case cmd::kGoToStart:
    case cmd::kExtendToStart:
    case cmd::kGoToEnd:
    case cmd::kExtendToEnd:
      node = window_->document()->root();
      offset = back ? 0 : node->length();
      if (extending(n)) {
        // The extension reaches the first (last) place of the document's
        // text, not the places between its top-level nodes.
        DocLocation text(node, offset, offset);
        if (window_->moveCaretToTextPosition(text, back) && toShownText(text, back)) {
          node = text.node();
          offset = text.start();
        }
      }
      return true;
    case cmd::kGoToLineEnd:
    case cmd::kExtendToLineEnd:
    case cmd::kGoToLineStart:
    case cmd::kExtendToLineStart:
      return lineTarget(node, offset, afterLineEnd);
    case cmd::kGoToNextElement:
      node = next_styled_element(selection.node(), selection.end(), window_);
      offset = 0;
      return node != nullptr;
    case cmd::kGoToPreviousElement:
      node = previous_styled_element(selection.node(), selection.start(), window_);
      offset = node ? node->length() : 0;
      return node != nullptr;
    case cmd::kGoToFirstTableCellInColumn:
    case cmd::kGoToLastTableCellInColumn:
    case cmd::kGoToFirstTableCellInRow:
    case cmd::kGoToLastTableCellInRow:
      return tableCellTarget(node, offset);
    default:
      return false;
  }
  node = place.node;
  offset = place.offset;
  return found;
}

bool CaretMoveCommand::containerTarget(DocNode*& node, uint32_t& offset) {
  DocNode* held = window_->selection().node();
  DocNode* parent = held ? held->parent() : nullptr;
  // The root of a structured document takes no caret: only its elements.
  if (!parent || !parent->holdsCaret() || (window_->hasRules() && !parent->parent())) return false;
  const int16_t n = commandNumber();
  node = parent;
  offset = held->index() + (n == cmd::kGoToAfterContainer || n == cmd::kExtendToAfterContainer ? 1 : 0);
  return true;
}

bool CaretMoveCommand::lineTarget(DocNode*& node, uint32_t& offset, bool& afterLineEnd) {
  const DocLocation& selection = window_->selection();
  const bool back = backward(commandNumber());
  // The start stands after the end of a wrapped line when it is a caret
  // shown there, or a range's end.
  const bool startAfterLineEnd =
      selection.isCaret() || extending(commandNumber()) ? selection.activeEnd() != 0 : !back;
  ViewWindow* view = window_->mainView();
  CanvasPlace line;
  if (!canvas_position_to_view(view, node, offset, startAfterLineEnd, &line)) return false;
  // The line's place at the edge of its text column, halfway down it.
  const win::POINT edge{back ? line.lineLeft : line.lineRight, (line.lineTop + line.lineBottom) / 2};
  CanvasHit hit;
  if (!canvas_hit_test(view, edge, &hit) || !hit.node) return false;
  // The edge may hit a tag or the place between two blocks: the nearest
  // place of the line's own text is looked for toward its inside, so that
  // the move does not leave the line.
  DocLocation place(hit.node, hit.offset, hit.offset);
  if (!window_->moveCaretToTextPosition(place, !back)) return false;
  node = place.node();
  offset = place.start();
  afterLineEnd = !back && hit.afterLineEnd && node == hit.node && offset == hit.offset;
  return true;
}

bool CaretMoveCommand::tableCellTarget(DocNode*& node, uint32_t& offset) {
  DocNode* held = window_->selection().node();
  DocNode* body = window_->findTableBody(held);
  if (!body) return false;
  std::unique_ptr<TableWalk> walk = make_table_walk(*window_, body);
  DocNode* cell = walk->cellOf(held);
  if (!cell) return false;
  const int16_t n = commandNumber();
  const bool first = n == cmd::kGoToFirstTableCellInColumn || n == cmd::kGoToFirstTableCellInRow;
  DocNode* found = nullptr;
  if (n == cmd::kGoToFirstTableCellInRow || n == cmd::kGoToLastTableCellInRow) {
    if (!walk->gotoRow(cell->parent())) return false;
    found = first ? walk->firstCell() : walk->lastCell();
  } else {
    const int32_t column = walk->columnOf(cell);
    if (column < 0) return false;
    // The first (last) row with a cell over the column.
    for (DocNode* row = walk->firstRow(); row && !(first && found); row = walk->nextRow())
      if (DocNode* over = walk->cellAtColumn(column)) found = over;
  }
  node = found;
  offset = 0;
  return found != nullptr;
}

bool CaretMoveCommand::go(DocNode* node, uint32_t offset, bool afterLineEnd) {
  const int16_t n = commandNumber();
  const bool back = backward(n);
  // Where the text of the target lies: that way of the move, but a cell's
  // text lies after its start, and the document's start (end) lies before
  // (after) all its text.
  const bool cellStart = n == cmd::kGoToFirstTableCellInColumn || n == cmd::kGoToFirstTableCellInRow;
  const bool documentEdge = n == cmd::kGoToStart || n == cmd::kGoToEnd;
  DocLocation place(node, offset, offset);
  if (!window_->moveCaretToTextPosition(place, back && !cellStart)) return false;
  if (!toShownText(place, documentEdge ? back : !back || cellStart)) return false;
  const DocLocation& selection = window_->selection();
  const int64_t order = back ? DocNode::comparePositions(place.node(), place.start(), selection.node(), selection.start())
                             : DocNode::comparePositions(place.node(), place.start(), selection.node(), selection.end());
  if (back ? order >= 0 : order <= 0) return false;
  // A caret after the end of a wrapped line is shown on that line.
  place.setActiveEnd(afterLineEnd && place.start() == offset && place.node() == node ? 1 : 0);
  window_->setSelection(place);
  return true;
}

bool CaretMoveCommand::isShownTextPlace(const DocLocation& place) const {
  DocNode* node = place.node();
  // Between the top-level nodes of a structured document no text belongs.
  if (!node || (window_->hasRules() && !node->parent())) return false;
  for (const DocNode* n = node; n; n = n->parent())
    if (!n->isVisible() || !window_->caretStopsInText(n)) return false;
  return window_->canTypeAt(DocLocation(node, place.start(), place.start()), 'a');
}

bool CaretMoveCommand::toShownText(DocLocation& place, bool forwardFirst) {
  if (isShownTextPlace(place)) return true;
  // Plain position steps: a view walker would step over the hidden
  // boundaries and a character with them.
  for (bool forward : {forwardFirst, !forwardFirst}) {
    DocNode* node = place.node();
    uint32_t offset = place.start();
    for (int i = 0; i < kMaxSteps; ++i) {
      if (!(forward ? step_caret_forward(node, offset) : step_caret_backward(node, offset))) break;
      if (isShownTextPlace(DocLocation(node, offset, offset))) {
        place.set(offset, offset, node);
        return true;
      }
    }
  }
  return false;
}

void CaretMoveCommand::extend(DocNode* node, uint32_t offset) {
  const DocLocation& selection = window_->selection();
  DocLocation range(selection);
  range.setActiveEnd(selection.activeEnd());
  if (range.isCaret()) range.setActiveEnd(backward(commandNumber()) ? 0 : 1);
  select_up_to_node(range, node, offset);
  window_->setSelection(range);
}

void CaretMoveCommand::contract() {
  const DocLocation& selection = window_->selection();
  const uint32_t at = commandNumber() == cmd::kContractSelectionLeft ? selection.start() : selection.end();
  DocLocation caret(selection.node(), at, at);
  window_->setSelection(caret);
  window_->redisplay();
  show(commandNumber() == cmd::kContractSelectionRight);
}

void CaretMoveCommand::show(bool atEnd) {
  ViewWindow* view = window_->mainView();
  if (!view) return;
  if (atEnd)
    view->revealSelectionEnd();
  else
    view->revealSelectionStart();
}
