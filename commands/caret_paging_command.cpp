/*
 * Moves the caret, or extends the selection, by one character or one line. doIt sets a copy of the
 * selection's walker on the starting place, lets step or stepLine move it, and builds the new
 * selection from where it ends. Line moves also share a saved point with the canvas, whose x keeps
 * the column from one line move to the next.
 */
#include "commands/caret_paging_command.h"

#include "document/command_request.h"
#include "document/doc_location.h"
#include "document/select_up_to_node.h"
#include "document/view_walker.h"
#include "libpsi/arg_cursor.h"
#include "views/canvas_hooks.h"
#include "views/doc_view.h"
#include "views/view_window.h"

namespace {

constexpr int16_t kExtendCharBackward = 117;
constexpr int16_t kExtendCharForward = 118;
constexpr int16_t kExtendLineDown = 119;
constexpr int16_t kExtendLineUp = 120;
constexpr int16_t kMoveCharBackward = 278;
constexpr int16_t kMoveCharForward = 279;
constexpr int16_t kMoveLineDown = 283;
constexpr int16_t kMoveLineUp = 284;
// The canvas's hit code of a point after a line's end.
constexpr int kHitAfterLineEnd = 16;
// Enough steps to pass any run of places where nothing may be typed.
constexpr int kMaxSkips = 100000;

}  // namespace

// extend_ comes from a range test, so the four extend numbers must stay consecutive, 117 to 120.
CaretPagingCommand::CaretPagingCommand(int16_t number, DocView* window)
    : EditCommand(number, window),
      window_(window),
      view_(window->mainView()),
      extend_(number >= kExtendCharBackward && number <= kExtendLineUp) {}

bool CaretPagingCommand::handles(int16_t number) {
  switch (number) {
    case kExtendCharBackward:
    case kExtendCharForward:
    case kExtendLineDown:
    case kExtendLineUp:
    case kMoveCharBackward:
    case kMoveCharForward:
    case kMoveLineDown:
    case kMoveLineUp:
      return true;
    default:
      return false;
  }
}

bool CaretPagingCommand::backward() const {
  int16_t n = commandNumber();
  return n == kExtendCharBackward || n == kExtendLineUp || n == kMoveCharBackward || n == kMoveLineUp;
}

bool CaretPagingCommand::lineMove() const {
  int16_t n = commandNumber();
  return n == kExtendLineDown || n == kExtendLineUp || n == kMoveLineDown || n == kMoveLineUp;
}

void CaretPagingCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

// With tags shown any place will do; otherwise a place counts if a plain letter could be typed
// there.
bool CaretPagingCommand::isCaretStop(const ViewWalker& walker) const {
  if (window_->showTags()) return true;
  bool blank = false;
  return window_->canTypeText(walker, 'a', &blank, false) != 0;
}

// True once the first step succeeds, even if no caret stop follows.
bool CaretPagingCommand::step(ViewWalker& walker) {
  bool moved = backward() ? walker.stepBackward(false, true) : walker.stepForward(false, true);
  if (!moved) return false;
  for (int i = 0; i < kMaxSkips && !isCaretStop(walker); ++i) {
    // Kept so that a step failing at the document's edge leaves the walker on the last place it
    // reached.
    DocLocation before(walker);
    if (!(backward() ? walker.stepBackward(false, true) : walker.stepForward(false, true))) {
      walker.assignFields(before);
      break;
    }
  }
  return true;
}

bool CaretPagingCommand::stepLine(ViewWalker& walker) {
  CanvasPlace place;
  if (!canvas_position_to_view(view_, walker.node(), walker.activePosition(), false, &place)) return false;
  win::POINT saved{};
  // The saved x wins over the caret's own: a caret at x 300 that passes a line only 80 wide
  // returns to 300 on the next long line.
  int32_t x = canvas_saved_point(view_, &saved) ? saved.x : place.point.x;
  // Aims just outside the current line: for a line from 100 to 116, up tests y 99 and down tests
  // 117. Up from a line at top 0 gives -1 and is refused below.
  win::POINT target{x, backward() ? place.lineTop - 1 : place.lineBottom + 1};
  CanvasHit hit;
  if (target.y < 0 || !canvas_hit_test(view_, target, &hit) || !hit.node) return false;
  walker.set(hit.offset, hit.offset, hit.node);
  // A hit after the end of the line (a short line) belongs to that line:
  // the caret stop is looked for back into it, not on the next line.
  const bool back = backward() || hit.kind == kHitAfterLineEnd;
  for (int i = 0; i < kMaxSkips && !isCaretStop(walker); ++i)
    if (!(back ? walker.stepBackward(false, true) : walker.stepForward(false, true))) break;
  CanvasPlace reached;
  int32_t top = canvas_position_to_view(view_, walker.node(), walker.start(), false, &reached) ? reached.lineTop
                                                                                                 : target.y;
  point_ = {x, top};
  return true;
}

void CaretPagingCommand::doIt() {
  ViewWalker* selection = window_->selectionWalker();
  if (!selection || !selection->node()) return EditCommand::doIt();
  DocLocation result(*selection);
  result.setActiveEnd(selection->activeEnd());
  // A caret has no moving end yet, so the direction picks it: the start going backward, the end
  // going forward.
  if (extend_ && result.isCaret()) result.setActiveEnd(backward() ? 0 : 1);
  ViewWalker walker(*selection);
  // A plain move starts from the selection's edge in its direction: with 3 to 7 selected, backward
  // starts at 3 and forward at 7, and the step is taken from there.
  uint32_t from = extend_ ? result.activePosition() : backward() ? result.start() : result.end();
  walker.set(from, from, result.node());
  bool moved = lineMove() ? stepLine(walker) : step(walker);
  if (moved) {
    if (extend_) {
      select_up_to_node(result, walker.node(), walker.start());
    } else {
      result.set(walker.start(), walker.start(), walker.node());
    }
    window_->setSelection(result);
  }
  // A line move that fails leaves the saved point as it was; a character move passes null, as its
  // column is a new one.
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
