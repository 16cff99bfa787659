// ToolbarDock: the strip across the top of the main frame in which the
// docked toolbars sit in rows of equal height.  It inserts a row where a
// toolbar is dropped between rows, pushes toolbars sideways (or into a new
// row) when they would overlap, removes rows that become empty and makes
// the frame lay out its children again when its height changes.
//
// The top of row r is r x row height, plus 1 in the new look (where a
// line in the button-shadow colour runs along the dock's top edge).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/toolkit/dockable_toolbar.h"
#include "platform/qt/win_types.h"

// The position of a y coordinate among the rows.
struct DockRowPosition {
  int row;
  // Between rows: a new row goes in at `row`.
  bool between;
};

class ToolbarDock {
 public:
  // Creates the dock window: a visible child of the frame at 0, 0 with
  // size 0, 0, of class "NVTBFrame%d" (registered on first use).
  explicit ToolbarDock(win::HWND frame);
  ~ToolbarDock();
  ToolbarDock(const ToolbarDock&) = delete;
  ToolbarDock& operator=(const ToolbarDock&) = delete;

  // At start-up: the row height becomes the first toolbar's height and
  // every shown toolbar docked at the top goes to its saved position.
  void layoutRows(DockableToolbar* first);
  // A toolbar docked at the top goes to its saved position (a new row when
  // it overlaps the row its saved y falls in); then it is shown.
  void showToolbar(DockableToolbar* toolbar);
  // Out of its row, hidden; the caller relayouts.
  void hideToolbar(DockableToolbar* toolbar);
  // Out of its row (torn off into a palette); the dock relayouts.
  void undockToolbar(DockableToolbar* toolbar);
  // Placed at the rectangle's left and top (screen coordinates).
  void dropToolbarAt(DockableToolbar* toolbar, const win::RECT& screen);
  void relayout();
  // The dock's rectangle on the screen, 10 pixels taller at the top and
  // at the bottom: a toolbar dragged into it is docked.
  win::RECT frameRect() const;
  // Resizes the dock window to the width and the dock height; answers the
  // dock height.
  int setWidth(int width);

  DockRowPosition rowAt(int y) const;
  void placeToolbar(DockableToolbar* toolbar, int x, int y, bool useSaved, bool forceNewRow);
  bool overlapsRow(DockableToolbar* toolbar) const;
  void dropEmptyRows();
  void updateHeight();

  win::HWND window() const { return window_; }
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int height) { rowHeight_ = static_cast<int16_t>(height); }
  int dockHeight() const { return dockHeight_; }
  const std::vector<std::vector<DockableToolbar*>>& rows() const { return rows_; }
  bool newLook() const { return newLook_ != 0; }
  void setNewLook(bool on) { newLook_ = on ? 1 : 0; }
  // The top of row r.
  int rowTop(int row) const;
  // A toolbar's x in the dock's client area.
  int xOf(const DockableToolbar* toolbar) const;

 private:
  void takeOut(DockableToolbar* toolbar);
  void moveTo(DockableToolbar* toolbar, int x, int y);
  void shiftRowsFrom(size_t first, int dy);

  win::HWND window_;
  int16_t rowHeight_ = 0;
  int16_t dockHeight_ = 0;
  std::vector<std::vector<DockableToolbar*>> rows_;
  uint8_t newLook_;
};

// The dock window's procedure: the dock object in window long 0 from the
// creation parameter; paints the dock's edge line.
win::LRESULT DockSeparatorProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
