/*
 * Keeps only a handle and looks the window up afresh on destruction, so a window destroyed in the
 * meantime is simply not found.
 */
#include "platform/qt/focus_keeper.h"

#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"

namespace win {

FocusKeeper::FocusKeeper() : focused_(get_focus()) {}

FocusKeeper::~FocusKeeper() {
  if (get_focus()) return;
  detail::Window* w = detail::find_window(focused_);
  if (!w || !is_window_enabled(focused_)) return;
  detail::Window* top = detail::top_level_of(w);
  if (!top || top->handle != get_active_window()) return;
  set_focus(focused_);
}

}  // namespace win
