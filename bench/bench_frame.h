// The top-level window a benchmark's views live in: an overlapped window of
// the given size with no panes and no splitter.
#pragma once

#include "platform/qt/def_window_proc.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "views/window/view_frame.h"

// Owns its window from construction to destruction and reports it to the views through the
// ViewFrame overrides.
class BenchFrame : public ViewFrame {
 public:
  BenchFrame(int width, int height) {
    // The lambda runs once per process, so the class is registered for the first frame and later
    // frames reuse its name.
    static const char* name = [] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = win::def_window_proc;
      wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
      wc.lpszClassName = "BenchFrame";
      win::register_class(wc);
      return "BenchFrame";
    }();
    hwnd_ = win::create_window(0, name, "bench", win::WS_OVERLAPPEDWINDOW, 0, 0, width, height, win::HWND(),
                               win::HMENU(), win::kInstance, nullptr);
  }
  ~BenchFrame() override {
    // The window may already have been destroyed by other means, so the handle is tested first.
    if (win::is_window(hwnd_)) win::destroy_window(hwnd_);
  }
  // A copy would hold the same handle, and both objects would try to destroy the one window.
  BenchFrame(const BenchFrame&) = delete;
  BenchFrame& operator=(const BenchFrame&) = delete;
  win::HWND frameWindow() override { return hwnd_; }
  int paneMode() override { return -1; }
  int splitterWidth() override { return 0; }

 private:
  win::HWND hwnd_;
};
