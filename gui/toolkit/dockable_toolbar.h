// DockableToolbar: what the toolbar dock needs of a toolbar.  The shell's
// toolbars implement it; the dock only reads their size, title and state
// and moves, shows and hides them.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

// Docking states of a toolbar.
namespace dock_state {
constexpr int kTop = 0;
constexpr int kBottom = 1;
constexpr int kLeft = 2;
constexpr int kRight = 3;
constexpr int kPalette = 4;
constexpr int kAnchored = 5;
}  // namespace dock_state

class DockableToolbar {
 public:
  virtual ~DockableToolbar();
  virtual win::HWND window() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual const char* title() const = 0;
  virtual bool isShown() const = 0;
  virtual void setShown(bool shown) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // One of dock_state.
  virtual int dockState() const = 0;
  // The saved position in dock coordinates; both -1 when there is none.
  virtual int savedX() const = 0;
  virtual int savedY() const = 0;
  // Moves the toolbar's window to a position in its parent's client area.
  virtual void setPosition(int x, int y) = 0;
  // The next toolbar of the frame's list.
  virtual DockableToolbar* nextToolbar() const = 0;
  // Links the next toolbar (the frame appends toolbars through it).
  virtual void setNextToolbar(DockableToolbar* /*next*/) {}

  // The buttons bound to a command, on this toolbar and its floating twin
  // (nothing on a toolbar without buttons): enabled or disabled; or only
  // those whose command is listed enabled, every other one disabled.
  virtual void enableCommandButtons(bool /*enable*/, int /*command*/) {}
  virtual void setEnabledCommands(const int16_t* /*commands*/, int /*count*/) {}
  // A floating palette redraws its caption (active or not).
  virtual void redrawCaption() {}
};
