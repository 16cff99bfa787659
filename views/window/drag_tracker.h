// DragTracker: the base of the views' mouse trackers.  The mouse loop of a
// view (ViewWindow::mouseLoop) tells it each step of a drag with the start,
// previous and current document points: track with action 0 (begin), 1
// (move) or 2 (end), each step between two feedback calls (phase 0 before,
// 1 after) so that a tracker can erase and redraw an outline.  The base does
// nothing; deleting a tracker ends it.
#pragma once

#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

class InputEvent;
class RulesCheckedView;
class ViewWindow;

class DragTracker : public ObjectBase {
 public:
  enum Action : int { kBegin = 0, kMove = 1, kEnd = 2 };

  DragTracker(ViewWindow* view, RulesCheckedView* document) : view_(view), document_(document) {}
  ~DragTracker() override;

  virtual void track(int action, InputEvent* event, const win::POINT& start, const win::POINT& previous,
                     const win::POINT& current, bool moved);
  virtual void feedback(InputEvent* event, const win::POINT& start, const win::POINT& previous,
                        const win::POINT& current, int phase, bool moved);

  ViewWindow* view() const { return view_; }
  RulesCheckedView* document() const { return document_; }

 private:
  ViewWindow* view_;
  RulesCheckedView* document_;
};
