/*
 * Arranges docked toolbars in rows and keeps the dock window's height in step with the number of
 * rows. The rows hold plain pointers from left to right; x positions are not stored but read back
 * from the toolbar windows, so a toolbar has to be moved before positions are compared.
 * placeToolbar does the inserting, pushing and wrapping. layoutRows and dropToolbarAt then remove
 * empty rows and update the height, which makes the frame lay out again, while showToolbar and
 * hideToolbar leave both steps to a later relayout().
 */
#include "gui/toolkit/toolbar_dock.h"

#include <algorithm>
#include <cstdio>

#include "gui/toolkit/toolkit_window_class.h"
#include "gui/toolkit/ui_drawing.h"
#include "libnvlocal/file_utils.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"

DockableToolbar::~DockableToolbar() = default;

namespace {

// Toolbars closer than this to a row boundary (in the shifted coordinate
// of rowAt) count as dropped between the rows.
constexpr int kBetweenRows = 10;
// A row whose running right edge comes this close to the dock's right
// edge has no room left: the rest of it wraps into a new row.
constexpr int kWrapMargin = 11;

const char* dock_class_name() {
  static char name[32];
  static bool registered = false;
  if (!registered) {
    std::snprintf(name, sizeof name, "NVTBFrame%d", static_cast<int>(win::kInstance));
    register_toolkit_window_class(name, DockSeparatorProc, win::CS_OWNDC);
    registered = true;
  }
  return name;
}

}  // namespace

win::LRESULT DockSeparatorProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_CREATE) {
    const auto* create = reinterpret_cast<const win::CREATESTRUCT*>(lparam);
    // The constructor passes the dock as creation parameter; from here on WM_PAINT can find it.
    // The message still goes on to the default procedure.
    win::set_window_long(window, 0, reinterpret_cast<intptr_t>(create->lpCreateParams));
  } else if (message == win::WM_PAINT) {
    auto* dock = reinterpret_cast<ToolbarDock*>(win::get_window_long(window, 0));
    win::PAINTSTRUCT ps;
    win::HDC dc = win::begin_paint(window, &ps);
    win::RECT client;
    win::get_client_rect(window, &client);
    if (client.right != 0) {
      // The pointer is null once the destructor has cleared it; the line is then drawn as in the
      // new look.
      if (!dock || dock->newLook())
        draw_role_line(dc, 0, 0, client.right, 0, 3);
      else
        draw_role_line(dc, 0, client.bottom - 1, client.right, client.bottom - 1, 4);
    }
    win::end_paint(window, &ps);
    return 0;
  }
  return win::def_window_proc(window, message, wparam, lparam);
}

ToolbarDock::ToolbarDock(win::HWND frame) : newLook_(is_windows4_or_later() ? 1 : 0) {
  window_ = win::create_window(0, dock_class_name(), "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, frame,
                               win::HMENU(), win::kInstance, this);
}

ToolbarDock::~ToolbarDock() {
  // Only the lists go: the toolbars are not deleted here.
  rows_.clear();
  if (win::is_window(window_)) {
    // The window may outlive this object for a moment inside destroy.
    win::set_window_long(window_, 0, 0);
    win::destroy_window(window_);
  }
}

// With a row height of 24 in the new look, row 2 starts at 2 x 24 + 1 = 49.
int ToolbarDock::rowTop(int row) const { return row * rowHeight_ + (newLook_ ? 1 : 0); }

int ToolbarDock::xOf(const DockableToolbar* toolbar) const {
  win::RECT r;
  if (!win::get_window_rect(toolbar->window(), &r)) return 0;
  win::POINT p{r.left, r.top};
  win::screen_to_client(window_, &p);
  return p.x;
}

void ToolbarDock::moveTo(DockableToolbar* toolbar, int x, int y) {
  toolbar->setPosition(x, y);
  win::invalidate_rect(toolbar->window(), nullptr, true);
}

void ToolbarDock::takeOut(DockableToolbar* toolbar) {
  // Searches every row, so the caller need not know where the toolbar sits. A row that becomes
  // empty stays, which keeps row indexes valid until dropEmptyRows runs.
  for (auto& row : rows_) row.erase(std::remove(row.begin(), row.end(), toolbar), row.end());
}

void ToolbarDock::shiftRowsFrom(size_t first, int dy) {
  for (size_t r = first; r < rows_.size(); ++r)
    for (DockableToolbar* t : rows_[r]) {
      win::RECT rect;
      win::get_window_rect(t->window(), &rect);
      win::POINT p{rect.left, rect.top};
      win::screen_to_client(window_, &p);
      moveTo(t, p.x, p.y + dy);
    }
}

DockRowPosition ToolbarDock::rowAt(int y) const {
  // Before the first toolbar (and always in batch mode) the row height is
  // 0: the division uses at least 1.
  const int h = rowHeight_;
  // With h = 24 the shift is 24 - 7 = 17. A y of 1 gives 18: row 0, not between. A y of 10 gives
  // 27: row 1 with remainder 3, so a new row goes in at 1. With h = 0 the remainder is 0, which
  // counts as between. The lower limit of 1 keeps the row from being negative.
  const int v = std::max(1, y + h - (h - 10) / 2);
  const int divisor = std::max(1, h);
  return {v / divisor, v % divisor < kBetweenRows};
}

void ToolbarDock::placeToolbar(DockableToolbar* toolbar, int x, int y, bool useSaved, bool forceNewRow) {
  size_t index;
  bool newRow = forceNewRow;
  // Saved coordinates of -1, -1 select a new row below all the others.
  if (useSaved && x == -1 && y == -1) {
    index = rows_.size();
    newRow = true;
  } else {
    DockRowPosition at = rowAt(y);
    index = static_cast<size_t>(at.row);
    if (at.between || index >= rows_.size()) newRow = true;
  }
  x = std::max(0, x);
  takeOut(toolbar);
  const int top = rowTop(static_cast<int>(index));
  // Moved before it is listed, because the sweep below reads positions from the windows. In the
  // new-row case it already stands at its final top, so only the rows after it are shifted.
  moveTo(toolbar, x, top);

  if (newRow) {
    // A y far below the last row leaves a gap of empty rows: index 3 with one row present makes
    // four rows, of which 1 and 2 are empty. dropEmptyRows later closes the gap and moves the
    // toolbar up.
    if (index > rows_.size()) rows_.resize(index);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::vector<DockableToolbar*>{toolbar});
    shiftRowsFrom(index + 1, rowHeight_);
    return;
  }

  {
    std::vector<DockableToolbar*>& row = rows_[index];
    // Keeps the row sorted by x, which the sweep below relies on; at an equal x the placed toolbar
    // goes before the one already there.
    auto at = std::find_if(row.begin(), row.end(), [&](DockableToolbar* t) { return xOf(t) >= x; });
    row.insert(at, toolbar);
  }

  win::RECT client;
  win::get_client_rect(window_, &client);
  // The right edge of the toolbars passed so far. Only a toolbar that starts left of it moves, so
  // gaps remain: A at 0 with width 100 and B at 80 with width 50 put B at 100 and the edge at 150.
  int e = 0;
  // A wrap inserts a row, so the row is reached by its index from then on.
  for (size_t i = 0; i < rows_[index].size(); ++i) {
    std::vector<DockableToolbar*>& row = rows_[index];
    DockableToolbar* t = row[i];
    int tx = xOf(t);
    if (tx < e) {
      if (e >= client.right - kWrapMargin) {
        // No room left: this toolbar and those after it start a new row
        // just below, the first forcing it, the others joining at their x.
        std::vector<DockableToolbar*> rest(row.begin() + static_cast<std::ptrdiff_t>(i), row.end());
        std::vector<int> xs;
        // All positions are read before the placing starts, because placing moves toolbars.
        for (DockableToolbar* r : rest) xs.push_back(xOf(r));
        row.erase(row.begin() + static_cast<std::ptrdiff_t>(i), row.end());
        const int below = rowTop(static_cast<int>(index) + 1);
        // For row 0 with height 24 in the new look, below is 25; rowAt makes that 42, which is row
        // 1 with remainder 18. So the later toolbars join the row the first one opened.
        for (size_t k = 0; k < rest.size(); ++k) placeToolbar(rest[k], xs[k], below, false, k == 0);
        // The recursion has inserted a row, which can move the storage of rows_, so the reference
        // `row` must not be used after it.
        break;
      }
      moveTo(t, e, rowTop(static_cast<int>(index)));
      tx = e;
    }
    e = tx + t->width();
  }
  // The placed toolbar may have wrapped into the new row; there it was
  // placed already.
  const std::vector<DockableToolbar*>& row = rows_[index];
  if (std::find(row.begin(), row.end(), toolbar) != row.end())
    moveTo(toolbar, xOf(toolbar), rowTop(static_cast<int>(index)));
}

bool ToolbarDock::overlapsRow(DockableToolbar* toolbar) const {
  const int row = rowAt(toolbar->savedY()).row;
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return false;
  const int x = toolbar->savedX();
  for (DockableToolbar* t : rows_[static_cast<size_t>(row)]) {
    // The toolbar's own present place must not count as an overlap.
    if (t == toolbar) continue;
    const int tx = xOf(t);
    // Touching edges do not overlap: a toolbar from 100 to 150 leaves a saved x of 150 free.
    const bool overlap = tx <= x ? tx + t->width() > x : x + toolbar->width() > tx;
    if (overlap) return true;
  }
  return false;
}

void ToolbarDock::dropEmptyRows() {
  for (size_t r = 0; r < rows_.size();) {
    if (!rows_[r].empty()) {
      ++r;
      continue;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r));
    // After the erase, r already names the following row, so r is not advanced and the shift
    // starts there.
    shiftRowsFrom(r, -rowHeight_);
  }
}

void ToolbarDock::updateHeight() {
  const int height = rowHeight_ * static_cast<int>(rows_.size());
  if (height == dockHeight_) return;
  // Stored before the message goes out, so code that runs inside the frame's WM_SIZE handling sees
  // the new height, and a nested call ends at the test above.
  dockHeight_ = static_cast<int16_t>(height);
  // The frame lays out its children again (the dock's size included).
  win::HWND frame = win::get_parent(window_);
  if (frame) {
    win::RECT client;
    win::get_client_rect(frame, &client);
    win::send_message(frame, win::WM_SIZE, win::SIZE_RESTORED, win::make_lparam(client.right, client.bottom));
  }
  if (!newLook_) win::invalidate_rect(window_, nullptr, true);
}

void ToolbarDock::layoutRows(DockableToolbar* first) {
  if (!first) return;
  // Must be set before any placing, since rowAt and rowTop both calculate with it.
  rowHeight_ = static_cast<int16_t>(first->height());
  for (DockableToolbar* t = first; t; t = t->nextToolbar())
    if (t->isShown() && t->dockState() == dock_state::kTop) placeToolbar(t, t->savedX(), t->savedY(), true, false);
  dropEmptyRows();
  updateHeight();
}

void ToolbarDock::showToolbar(DockableToolbar* toolbar) {
  if (toolbar->dockState() == dock_state::kTop)
    placeToolbar(toolbar, toolbar->savedX(), toolbar->savedY(), true, overlapsRow(toolbar));
  toolbar->setShown(true);
  toolbar->show();
}

void ToolbarDock::hideToolbar(DockableToolbar* toolbar) {
  takeOut(toolbar);
  toolbar->setShown(false);
  toolbar->hide();
}

void ToolbarDock::undockToolbar(DockableToolbar* toolbar) {
  takeOut(toolbar);
  dropEmptyRows();
  updateHeight();
}

void ToolbarDock::dropToolbarAt(DockableToolbar* toolbar, const win::RECT& screen) {
  win::POINT p{screen.left, screen.top};
  win::screen_to_client(window_, &p);
  placeToolbar(toolbar, p.x, p.y, false, false);
  dropEmptyRows();
  updateHeight();
}

void ToolbarDock::relayout() {
  dropEmptyRows();
  updateHeight();
}

win::RECT ToolbarDock::frameRect() const {
  win::RECT r{};
  win::get_window_rect(window_, &r);
  r.top -= 10;
  r.bottom += 10;
  return r;
}

int ToolbarDock::setWidth(int width) {
  // SWP_NOMOVE makes the two zeros irrelevant: only the size changes.
  win::set_window_pos(window_, win::HWND(), 0, 0, width, dockHeight_, win::SWP_NOMOVE | win::SWP_NOZORDER);
  return dockHeight_;
}
