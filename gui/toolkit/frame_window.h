// FrameWindow: the base of the frame classes (the main frame and the
// document frames).  It holds the frame's window, its name and its kind,
// the client object that fills the frame, and the busy state.
//
// Busy state nests: only entering from depth 0 and leaving to depth 0 act
// (leaving at 0 stays at 0).  The first entry captures the mouse for the
// window with the focus and shows the wait cursor, remembering the cursor
// before; the last exit restores that cursor and releases the capture.
// Each of the two transitions calls busyChanged with the new state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/win_types.h"

// Window kinds of frames.
constexpr int32_t kMainFrameKind = 11;

class FrameWindow {
 public:
  FrameWindow(const char* name, int32_t kind);
  virtual ~FrameWindow();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  win::HWND window() const { return window_; }
  const std::string& name() const { return name_; }
  int32_t kind() const { return kind_; }

  // The frame's title (the window text).
  virtual void setText(const char* text);
  void setBusy(bool on);
  uint8_t busyDepth() const { return busyDepth_; }
  void* client() const { return client_; }
  // Stores the client object and re-announces the busy state.
  void setClient(void* client);

 protected:
  void setWindow(win::HWND window) { window_ = window; }
  // The busy state changed (or was re-announced for a new client).
  virtual void busyChanged(bool) {}

 private:
  win::HWND window_;
  std::string name_;
  int32_t kind_;
  void* client_ = nullptr;
  uint8_t busyDepth_ = 0;
  win::HCURSOR cursorBeforeBusy_;
};
