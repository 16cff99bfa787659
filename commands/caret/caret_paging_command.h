// CaretPagingCommand: the character and line moves of the caret and their
// extending forms (extend-char-backward 117 ... extend-line-up 120,
// move-char-backward 278, move-char-forward 279, move-line-down 283,
// move-line-up 284).
//
// A walker starts at the window's selection and steps one caret position
// (character moves) or one laid-out line (line moves, through the canvas:
// the selection's end becomes a view point, the point goes one line down
// or up keeping the remembered column, and the hit there is the new
// place: the nearest place of that line's text that shows a caret, found
// further on where the point falls between lines or on a place without
// one).  A character move without shown tags skips on to a place where a
// letter may be typed; one that passes from a block into another stops at
// the edge of the block it enters (the end of one cell and the start of
// the next are two places, as the start of an inline element and the place
// before it are one).  A move collapses there; an extension keeps the
// anchor and moves the active end, widening the range to whole nodes where
// it crosses node boundaries.  The view then reveals the moved end; a line
// move leaves its point remembered for the next vertical move, a character
// move forgets it.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"
#include "platform/qt/win_types.h"

class DocView;
struct CanvasHit;
struct CanvasPlace;
class ViewWalker;
class ViewWindow;

class CaretPagingCommand : public EditCommand {
 public:
  CaretPagingCommand(int16_t number, DocView* window);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  bool needsBusy() override { return false; }

  static bool handles(int16_t number);

 private:
  bool backward() const;
  bool lineMove() const;
  // Steps the walker one place; false when it cannot move.
  bool step(ViewWalker& walker);
  // The line move: the walker goes to the nearest place of the next line
  // down (up) that shows a caret; false when there is none.
  bool stepLine(ViewWalker& walker);
  // The caret place a hit on a line gives: the hit's place, or the nearest
  // place of its line where text may be typed; false when it shows no
  // caret.  `afterLineEnd`: the place stands after the end of its line.
  bool placeOfHit(const CanvasHit& hit, bool down, ViewWalker& candidate, CanvasPlace& reached,
                  bool& afterLineEnd) const;
  // Steps the walker on to a place where text may be typed; false when
  // there is none that way (the walker then stays where it was).
  bool skipToTextStop(ViewWalker& walker, bool back) const;
  // Where a character move may stop: with tags shown every place but those
  // between a graphical table's rows and cells (drawn as a grid, without
  // tags), else where text may be typed.
  bool isCaretStop(const ViewWalker& walker) const;
  static bool betweenTableParts(const ViewWalker& walker);
  // One step of the walker in the move's direction; false at the end.
  bool stepOnce(ViewWalker& walker) const;
  // Where text may be typed: where a line move stops, so that the caret
  // goes into the text of the line, in either view.
  bool isTextStop(const ViewWalker& walker) const;

  DocView* window_;
  ViewWindow* view_;
  win::POINT point_{};
  bool extend_;
  // The line move ended after the end of a wrapped line.
  bool afterLineEnd_ = false;
};
