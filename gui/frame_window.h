// FrameWindow: the base of the frame classes (the main frame and the
// document frames).  It holds the frame's window, its name and its kind;
// the application shell's frame classes add the rest.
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

 protected:
  void setWindow(win::HWND window) { window_ = window; }

 private:
  win::HWND window_;
  std::string name_;
  int32_t kind_;
};
