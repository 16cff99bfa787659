#include "commands/caret/caret_paging_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/node_kinds.h"
#include "document/tree/select_up_to_node.h"
#include "document/tree/view_walker.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

// The canvas's hit code of a point after a line's end.
constexpr int kHitAfterLineEnd = 16;
// Enough steps to pass any run of places where nothing may be typed.
constexpr int kMaxSkips = 100000;
// A line move looks this far for the next line, in steps of a few pixels
// (the margins between blocks).
constexpr int kMaxLineProbes = 500;
constexpr int32_t kLineProbeStep = 2;

}  // namespace

CaretPagingCommand::CaretPagingCommand(int16_t number, DocView* window)
    : EditCommand(number, window),
      window_(window),
      view_(window->mainView()),
      extend_(number >= cmd::kExtendCharBackward && number <= cmd::kExtendLineUp) {}

bool CaretPagingCommand::handles(int16_t number) {
  switch (number) {
    case cmd::kExtendCharBackward:
    case cmd::kExtendCharForward:
    case cmd::kExtendLineDown:
    case cmd::kExtendLineUp:
    case cmd::kMoveCharBackward:
    case cmd::kMoveCharForward:
    case cmd::kMoveLineDown:
    case cmd::kMoveLineUp:
      return true;
    default:
      return false;
  }
}

bool CaretPagingCommand::backward() const {
  int16_t n = commandNumber();
  return n == cmd::kExtendCharBackward || n == cmd::kExtendLineUp || n == cmd::kMoveCharBackward || n == cmd::kMoveLineUp;
}

bool CaretPagingCommand::lineMove() const {
  int16_t n = commandNumber();
  return n == cmd::kExtendLineDown || n == cmd::kExtendLineUp || n == cmd::kMoveLineDown || n == cmd::kMoveLineUp;
}

void CaretPagingCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

bool CaretPagingCommand::isCaretStop(const ViewWalker& walker) const {
  if (window_->showTags()) return !betweenTableParts(walker);
  return isTextStop(walker);
}

bool CaretPagingCommand::betweenTableParts(const ViewWalker& walker) {
  const DocNode* node = walker.node();
  return node && node->nodeKind() == NodeKind::TablePart && !static_cast<const TablePartNode*>(node)->isCell();
}

bool CaretPagingCommand::stepOnce(ViewWalker& walker) const {
  // Passing from one block into another (a cell into the next, a paragraph
  // into a table) is one place: the caret stops at the edge of the block it
  // enters, not after its first character.
  return backward() ? walker.stepBackward(true, true) : walker.stepForward(true, true);
}

bool CaretPagingCommand::isTextStop(const ViewWalker& walker) const {
  // Not between the top-level nodes of a structured document, and not in
  // element content, where only blanks may be typed.
  if (!walker.node() || (window_->hasRules() && !walker.node()->parent())) return false;
  bool blank = false;
  return window_->canTypeText(walker, 'a', &blank, false) != 0 && !blank;
}

bool CaretPagingCommand::step(ViewWalker& walker) {
  if (!stepOnce(walker)) return false;
  for (int i = 0; i < kMaxSkips && !isCaretStop(walker); ++i) {
    DocLocation before(walker);
    if (!stepOnce(walker)) {
      walker.assignFields(before);
      break;
    }
  }
  return true;
}

bool CaretPagingCommand::skipToTextStop(ViewWalker& walker, bool back) const {
  DocLocation start(walker);
  for (int i = 0; i < kMaxSkips && !isTextStop(walker); ++i) {
    if (!(back ? walker.stepBackward(false, true) : walker.stepForward(false, true))) break;
  }
  if (isTextStop(walker)) return true;
  walker.assignFields(start);
  return false;
}

bool CaretPagingCommand::placeOfHit(const CanvasHit& hit, bool down, ViewWalker& candidate, CanvasPlace& reached,
                                    bool& afterLineEnd) const {
  candidate.set(hit.offset, hit.offset, hit.node);
  // A hit after the end of the line (a short line) belongs to that line:
  // the place is looked for back into it, not on the next line.
  const bool afterEnd = hit.kind == kHitAfterLineEnd;
  bool moved = false;
  if (!isTextStop(candidate)) {
    moved = true;
    if (!skipToTextStop(candidate, !down || afterEnd)) skipToTextStop(candidate, down && !afterEnd);
  }
  afterLineEnd = hit.afterLineEnd && !moved;
  return isTextStop(candidate) &&
         canvas_position_to_view(view_, candidate.node(), candidate.start(), afterLineEnd, &reached);
}

bool CaretPagingCommand::stepLine(ViewWalker& walker) {
  CanvasPlace place;
  if (!canvas_position_to_view(view_, walker.node(), walker.activePosition(), walker.activeEnd() != 0, &place))
    return false;
  win::POINT saved{};
  const int32_t x = canvas_saved_point(view_, &saved) ? saved.x : place.point.x;
  const bool down = !backward();
  // The point goes one line down (up); where it hits no place of a line
  // below (above) that shows a caret (the margin between blocks, a place
  // between elements that takes none), it goes on until one does.
  int32_t y = down ? place.lineBottom + 1 : place.lineTop - 1;
  for (int probe = 0; probe < kMaxLineProbes && y >= 0; ++probe) {
    CanvasHit hit;
    if (!canvas_hit_test(view_, {x, y}, &hit) || !hit.node) return false;
    ViewWalker candidate(walker);
    CanvasPlace reached;
    bool afterLineEnd = false;
    const bool shown = placeOfHit(hit, down, candidate, reached, afterLineEnd);
    if (shown && (down ? reached.lineTop >= place.lineBottom : reached.lineBottom <= place.lineTop)) {
      walker.assignFields(candidate);
      afterLineEnd_ = afterLineEnd;
      point_ = {x, reached.lineTop};
      return true;
    }
    // The place hit lies wholly before the point: nothing more is laid
    // out that way.
    if (shown && (down ? reached.lineBottom < y : reached.lineTop > y)) return false;
    // A caret on this line, or none: a little further on.
    if (down)
      y = shown && reached.lineBottom > y ? reached.lineBottom + 1 : y + kLineProbeStep;
    else
      y = shown && reached.lineTop < y ? reached.lineTop - 1 : y - kLineProbeStep;
  }
  return false;
}

void CaretPagingCommand::doIt() {
  ViewWalker* selection = window_->selectionWalker();
  if (!selection || !selection->node()) return EditCommand::doIt();
  DocLocation result(*selection);
  result.setActiveEnd(selection->activeEnd());
  if (extend_ && result.isCaret()) result.setActiveEnd(backward() ? 0 : 1);
  ViewWalker walker(*selection);
  uint32_t from = extend_ ? result.activePosition() : backward() ? result.start() : result.end();
  walker.set(from, from, result.node());
  bool moved = lineMove() ? stepLine(walker) : step(walker);
  if (moved) {
    if (extend_) {
      select_up_to_node(result, walker.node(), walker.start());
    } else {
      result.set(walker.start(), walker.start(), walker.node());
      // After the end of a wrapped line the caret stays on that line.
      if (lineMove()) result.setActiveEnd(afterLineEnd_ ? 1 : 0);
    }
    window_->setSelection(result);
  }
  if (lineMove()) {
    if (moved) canvas_save_point(view_, &point_);
  } else {
    canvas_save_point(view_, nullptr);
  }
  if (view_) {
    if (backward())
      view_->revealSelectionStart();
    else
      view_->revealSelectionEnd();
  }
  EditCommand::doIt();
}
