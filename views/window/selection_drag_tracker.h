// SelectionDragTracker: a press on the selection that may become a drag of
// the selection out of the view.
//
// Nothing happens at the press: the platform's drag holds the pointer
// until the release, so starting it at once would take every plain click
// on the selection.  Once the pointer has moved past the system's drag
// distance (SM_CXDRAG, SM_CYDRAG) with the button held, the shell starts
// the drag (view_start_drag) and the tracker has done its work.  A release
// before that is a click: the fallback tracker, when there is one, gets
// the press and the release at the press point (a plain click places the
// caret); without one the selection stays as the press left it.  When the
// shell starts no drag, the fallback tracker follows the press as if it
// had taken it from the start.
#pragma once

#include <functional>
#include <memory>

#include "views/window/drag_tracker.h"

class SelectionDragTracker : public DragTracker {
 public:
  using Fallback = std::function<DragTracker*()>;

  SelectionDragTracker(ViewWindow* view, RulesCheckedView* window, Fallback fallback);
  ~SelectionDragTracker() override;

  void track(int action, InputEvent* event, const win::POINT& start, const win::POINT& previous,
             const win::POINT& current, bool moved) override;
  void feedback(InputEvent* event, const win::POINT& start, const win::POINT& previous, const win::POINT& current,
                int phase, bool moved) override;

  bool dragStarted() const { return started_; }

 private:
  // The fallback tracker, given the press at `start` (none without one).
  DragTracker* takeOver(InputEvent* event, const win::POINT& start);

  Fallback fallback_;
  std::unique_ptr<DragTracker> delegate_;
  bool started_ = false;
};

// Whether the pointer has gone past the drag distance from the press.
bool beyond_drag_distance(const win::POINT& start, const win::POINT& current);
